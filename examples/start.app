TIVORa III example script: a line that is no command is ignored
CREATEWINDOW Commands
SAYIN 2 CREATEWINDOW opens a window
SAYIN 2 SAYIN adds a line to one
SAYIN 2 MIN sends one to the taskbar
SAYIN 2 SAY opens a message box
CREATEWINDOW Notes
SAYIN 3 Drag a title bar to move a window.
SAYIN 3 Right-click the desktop for a menu.
SAYIN 3 Press b to pin the taskbar.
SAYIN 3 Hold both buttons for the logo.
MIN 1
"SAY Welcome, drag me around!"
