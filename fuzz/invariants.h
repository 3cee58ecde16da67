// What must hold after any run of the shell, whatever its input.
#pragma once

namespace fuzz {

// Checks what must hold after any run, whatever its input: every table number and
// state variable within its range, no nested pass left counted, the input channel
// closed. Reports the first broken rule on stderr and aborts, so that the fuzzer
// keeps the input as a finding.
void CheckShellInvariants();

}  // namespace fuzz
