// Saves screenshots and key-started GIF recordings in the first folder that takes them, telling the user where.
#include "front/window/save_keys.h"

#include <cstdio>
#include <filesystem>

#include "front/host/gif.h"
#include "front/core/message_text.h"
#include "front/host/snapshot.h"
#include "front/window/save_place.h"
#include "front/window/title.h"

namespace front {

namespace {

// The key's own claim on a running GIF, kept apart from whether any GIF runs at all, so that the
// key never finishes one it did not start. The path is held for the closing messages.
struct KeyRecording {
    bool on = false;
    std::string path;
};
KeyRecording recording;

std::string FileName(const std::string& path) { return ShownValue(std::filesystem::path(path).filename().string()); }

void Say(const std::string& line) { std::fprintf(stderr, "tivora: %s\n", line.c_str()); }

// "saved as PATH", with why the folders before it were passed over.
std::string Where(const SaveOutcome& o) {
    // Only the path is escaped here: SaveNumbered has already escaped the folder names inside
    // passedOver.
    std::string line = EscapedText(o.path);
    if (!o.passedOver.empty()) line += " (not saved in " + o.passedOver + ")";
    return line;
}

}  // namespace

void SaveScreenPicture() {
    SaveOutcome o = SaveNumbered(SaveFolders(), "png", [](const std::string& path, std::string& reason) {
        return WriteScreenshot(path, &reason);
    });
    if (!o.saved) {
        Say("the screen could not be saved: " + o.passedOver);
        ShowTitleNote("the screen could not be saved");
        return;
    }
    Say("screen saved as " + Where(o));
    ShowTitleNote("saved " + FileName(o.path));
}

void ToggleScreenRecording() {
    // The key's own recording is looked for first. Past this test, a running GIF must have been
    // started elsewhere, and the key leaves it alone.
    if (recording.on) {
        FinishScreenRecording();
        return;
    }
    if (GifRecording()) {
        Say("the run is already being recorded as a GIF (--gif); Ctrl+F7 records only runs without one");
        ShowTitleNote("already recording (--gif)");
        return;
    }
    SaveOutcome o = SaveNumbered(SaveFolders(), "gif", [](const std::string& path, std::string& reason) {
        // Returning false sends SaveNumbered on to the next folder, where StartGif is called
        // again, so what a failed start left open has to be dropped first.
        if (StartGif(path, true, &reason)) return true;
        AbandonGif();   // a start that failed after opening its file leaves it open
        return false;
    });
    if (!o.saved) {
        Say("the screen could not be recorded: " + o.passedOver);
        ShowTitleNote("the screen could not be recorded");
        return;
    }
    // Set only once a folder has taken the file; after a failed start the next press simply tries
    // again.
    recording = KeyRecording{true, o.path};
    Say("recording the screen as " + Where(o) + "; Ctrl+F7 stops");
    SetTitleState("recording " + FileName(o.path) + " (Ctrl+F7 stops)");
}

bool ScreenRecording() { return recording.on; }

bool FinishScreenRecording() {
    // Nothing to finish counts as success, so this may be called whether or not the key was ever
    // used.
    if (!recording.on) return true;
    // The path is copied out before the state is cleared, and the state is cleared before
    // FinishGif can fail. Even a failed recording is therefore over, and the next press starts a
    // new one.
    std::string reason, path = recording.path;
    recording = KeyRecording{};
    SetTitleState("");
    if (!FinishGif(&reason)) {
        Say("the recording " + EscapedText(path) + " could not be written: " + reason);
        ShowTitleNote("the recording could not be saved");
        return false;
    }
    Say("recording saved as " + EscapedText(path));
    ShowTitleNote("saved " + FileName(path));
    return true;
}

}  // namespace front
