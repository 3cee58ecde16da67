# chained.app: read by chain.app - a READ name is relative to the current folder
SAY Hello from chained.app
