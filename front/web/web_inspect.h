// The inspector's part of the page's turn: the machine held still, stepped on, or taken to a moment of its history.
#pragma once

namespace front::page {

// What the turn does, asked first thing at each: go on as usual, stand still (sleeping
// until woken), or run on without the page's input or the wall clock's pacing, for a step.
enum class InspectTurn { Run, Hold, Step };
InspectTurn InspectorTurn();

// A fresh run (a new script): nothing is held or stepped.
void StopInspecting();

}  // namespace front::page
