# minimise.app: a message box beside the window that the minimise picture lets fall
SAY The bar in a title bar minimises its window.
