# taskbar.app: the taskbar shown by SHOWBAR and put away by HIDEBAR
CREATEWINDOW Notes
SAYIN 2 The taskbar has a button per window.
SAYIN 2 Click a button to raise its window.
SHOWBAR
HIDEBAR
SHOWBAR
MIN 2
