// The window and text-line tables: checked slot access, creation, lines and searches.
#include "screen/screen.h"
#include "windows/windows.h"

namespace {
WindowRecord windowTable[kWindowSlots];
TextLineRecord lineTable[kLineSlots];

int SlotIndex(double slot, int size) {
    int16_t s;
    if (!FitsInt16(slot, s) || s < 1 || s > size) return -1;
    return s - 1;
}
}  // namespace

WindowRecord* WindowSlot(double slot) {
    int i = SlotIndex(slot, kWindowSlots);
    return i < 0 ? nullptr : &windowTable[i];
}

TextLineRecord* LineSlot(double slot) {
    int i = SlotIndex(slot, kLineSlots);
    return i < 0 ? nullptr : &lineTable[i];
}

void ResetWindowTables() {
    for (auto& w : windowTable) w = WindowRecord{};
    for (auto& l : lineTable) l = TextLineRecord{};
}

// TODO(windows): the operations below.
void CreateWindow(double, double, double, double, double, std::string_view) {}
void AddTextLine(double, std::string_view, double) {}
double FindWindowByTitle(std::string_view) { return 0; }
double HighestUsedSlot() { return 0; }
