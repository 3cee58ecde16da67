SAY Welcome to TIVORa III in your browser.
