// Nothing: a target that only precompiles headers needs one source to compile.
