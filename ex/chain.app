# chain.app: a script that reads another script through READ
CREATEWINDOW Chain
SAYIN 2 chain.app made this window.
READ chained.app
SAYIN 2 READ queues the lines of chained.app
SAYIN 2 behind the rest of chain.app.
