# sayin.app: a window filled line by line with SAYIN
CREATEWINDOW Shopping list
SAYIN 2 - bread
SAYIN 2 - milk
SAYIN 2 - apples
SAYIN 2 - 3 tins of beans
SAYIN 2 Each line goes 20 pixels lower.
SAYIN 2 The 2 names the window: slot 2.
