# messages.app: a tour of message boxes - close each box to see the one below it
MSGBOX
SAY Hello from a script!
SAY Without quotes a comma ends the command,SAY and what follows runs as a command of its own
"SAY In double quotes a comma stays: one, two, three"
