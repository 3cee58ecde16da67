TIVORa III example script: a line that is no command is ignored
CREATEWINDOW Notes
SAYIN 2 Drag a title bar to move a window.
SAYIN 2 Right-click the desktop for a menu.
SAYIN 2 Hold both buttons for the logo.
SAYIN 2 Press b to pin the taskbar.
SAYIN 2 CREATEWINDOW: a window
SAYIN 2 SAYIN: a line in one
SAYIN 2 MIN: off to the taskbar
SAYIN 2 SAY: a message box
MIN 1
"SAY Welcome, drag me around!"
