// The .tivstate format: every number little-endian, every value checked as it is read back.
#include "front/core/state_file.h"

#include <cmath>
#include <cstring>

#include "front/core/events.h"
#include "front/core/state_shell.h"

namespace front {

namespace {

// The header: magic, version, the content's unpacked and packed lengths; then the packed content;
// then a CRC-32 of everything before it.
constexpr size_t kHeaderBytes = kStateMagic.size() + 4 + 4 + 4;
constexpr size_t kChecksumBytes = 4;
constexpr int64_t kLatestUs = kLatestEventMs * 1000;
constexpr size_t kLongestText = 255;   // a command line, as the queue's field holds it

class Writer {
public:
    std::string bytes;
    void U8(uint8_t v) { bytes.push_back(static_cast<char>(v)); }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; i++) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U64(uint64_t v) {
        for (int i = 0; i < 8; i++) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
    void F64(double v) {
        uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        U64(u);
    }
    void Text(std::string_view t) {
        U32(static_cast<uint32_t>(t.size()));
        bytes.append(t);
    }
};

// Reads what Writer wrote; once anything is missing, every read gives 0 and ok() is false.
class Reader {
public:
    explicit Reader(std::string_view b) : bytes_(b) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return at_ == bytes_.size(); }
    uint8_t U8() {
        if (at_ >= bytes_.size()) return Fail();
        return static_cast<uint8_t>(bytes_[at_++]);
    }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++) v |= static_cast<uint32_t>(U8()) << (8 * i);
        return v;
    }
    uint64_t U64() {
        uint64_t v = 0;
        for (int i = 0; i < 8; i++) v |= static_cast<uint64_t>(U8()) << (8 * i);
        return v;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    int64_t I64() { return static_cast<int64_t>(U64()); }
    double F64() {
        uint64_t u = U64();
        double v;
        std::memcpy(&v, &u, sizeof v);
        return v;
    }
    std::string_view Raw(size_t n) {
        if (n > bytes_.size() - at_) return Fail(), std::string_view();
        std::string_view v = bytes_.substr(at_, n);
        at_ += n;
        return v;
    }
    std::string Text(size_t most) {
        uint32_t n = U32();
        if (n > most) return Fail(), std::string();
        return std::string(Raw(n));
    }
    uint8_t Fail() {
        ok_ = false;
        at_ = bytes_.size();
        return 0;
    }

private:
    std::string_view bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

uint32_t Crc(std::string_view b) { return StateChecksum(b); }

void PutMachine(Writer& w, const pc::Machine& m) {
    w.U8(m.mode == pc::ScreenMode::Graphics ? 1 : 0);
    w.bytes.append(reinterpret_cast<const char*>(&m.pixels[0][0]), sizeof m.pixels);
    w.U64(m.screenVersion);
    w.I32(m.textColour);
    w.I32(m.cursorRow);
    w.I32(m.cursorColumn);
    w.I32(m.pointerCounter);
    w.I32(m.hwMouseX);
    w.I32(m.hwMouseY);
    w.I32(m.hwButtons);
    w.U64(m.mouseReads);
    for (int i = 0; i < pc::kKeyBufferSize; i++) {
        w.U8(static_cast<uint8_t>(m.keys[i][0]));
        w.U8(static_cast<uint8_t>(m.keys[i][1]));
        w.U8(static_cast<uint8_t>(m.keyLength[i]));
    }
    w.I32(m.keyHead);
    w.I32(m.keyCount);
    w.I64(m.timeUs);
    w.F64(m.startSeconds);
    w.I32(m.beeps);
    w.U64(m.randomState);
    w.I32(m.inputBlockBytes);
    w.I32(m.exitCode);
}

// The machine as the checkpoint left it: at a quiet moment nothing is held, no file is
// open and the program has not ended, so any other value is damage.
bool GetMachine(Reader& r, pc::Machine& m) {
    m = pc::Machine{};
    uint8_t mode = r.U8();
    m.mode = mode == 1 ? pc::ScreenMode::Graphics : pc::ScreenMode::Text;
    std::string_view pixels = r.Raw(sizeof m.pixels);
    if (!r.ok()) return false;
    std::memcpy(&m.pixels[0][0], pixels.data(), sizeof m.pixels);
    bool ok = mode <= 1;
    for (int y = 0; y < pc::kScreenHeight; y++)
        for (int x = 0; x < pc::kScreenWidth; x++) ok &= m.pixels[y][x] < pc::kColours;
    m.screenVersion = r.U64();
    m.textColour = r.I32();
    m.cursorRow = r.I32();
    m.cursorColumn = r.I32();
    m.pointerCounter = r.I32();
    m.hwMouseX = r.I32();
    m.hwMouseY = r.I32();
    m.hwButtons = r.I32();
    m.mouseReads = r.U64();
    for (int i = 0; i < pc::kKeyBufferSize; i++) {
        m.keys[i][0] = static_cast<char>(r.U8());
        m.keys[i][1] = static_cast<char>(r.U8());
        m.keyLength[i] = r.U8();
        ok &= m.keyLength[i] <= 2;
    }
    m.keyHead = r.I32();
    m.keyCount = r.I32();
    m.timeUs = r.I64();
    m.startSeconds = r.F64();
    m.beeps = r.I32();
    m.randomState = r.U64();
    m.inputBlockBytes = r.I32();
    m.exitCode = r.I32();
    ok &= m.textColour >= 0 && m.textColour < pc::kColours;
    ok &= m.cursorRow >= 1 && m.cursorRow <= pc::kTextRows + 1 && m.cursorColumn >= 1 && m.cursorColumn <= pc::kTextColumns;
    ok &= m.pointerCounter >= -32768 && m.pointerCounter <= 0;
    ok &= m.hwMouseX >= -32768 && m.hwMouseX <= 32767 && m.hwMouseY >= -32768 && m.hwMouseY <= 32767;
    ok &= m.hwButtons >= 0 && m.hwButtons <= 7;
    ok &= m.keyHead >= 0 && m.keyHead < pc::kKeyBufferSize && m.keyCount >= 0 && m.keyCount < pc::kKeyBufferSize;
    for (int k = 0; k < m.keyCount; k++) ok &= m.keyLength[(m.keyHead + k) % pc::kKeyBufferSize] >= 1;
    ok &= m.timeUs >= 0 && m.timeUs <= kLatestUs;
    ok &= std::isfinite(m.startSeconds) && m.startSeconds >= 0 && m.startSeconds < pc::kDaySeconds;
    ok &= m.beeps >= 0 && m.inputBlockBytes >= 0 && m.inputBlockBytes < pc::kDiskBlockBytes;
    return r.ok() && ok;
}

void PutInput(Writer& w, const SavedInput& s) {
    const GivenInput& in = s.input;
    w.U64(s.call);
    w.U8(static_cast<uint8_t>(in.kind));
    switch (in.kind) {
        case GivenInput::Kind::Mouse:
            w.I32(in.x);
            w.I32(in.y);
            w.I32(in.buttons);
            break;
        case GivenInput::Kind::Key:
        case GivenInput::Kind::Command:
            w.Text(in.text);
            break;
        case GivenInput::Kind::Time:
            w.I64(in.us);
            break;
    }
}

// An input as a front end could have given it, at a turn not before the one before it.
bool GetInput(Reader& r, SavedInput& s, uint64_t after, uint64_t calls) {
    GivenInput& in = s.input;
    s.call = r.U64();
    uint8_t kind = r.U8();
    bool ok = s.call >= after && s.call >= 1 && s.call <= calls;
    switch (kind) {
        case static_cast<uint8_t>(GivenInput::Kind::Mouse):
            in.kind = GivenInput::Kind::Mouse;
            in.x = r.I32();
            in.y = r.I32();
            in.buttons = r.I32();
            return ok && in.x >= -32768 && in.x <= 32767 && in.y >= -32768 && in.y <= 32767 && in.buttons >= 0 &&
                   in.buttons <= 7;
        case static_cast<uint8_t>(GivenInput::Kind::Key):
            in.kind = GivenInput::Kind::Key;
            in.text = r.Text(2);
            return ok && !in.text.empty();
        case static_cast<uint8_t>(GivenInput::Kind::Command):
            in.kind = GivenInput::Kind::Command;
            in.text = r.Text(kLongestText);
            return ok && !in.text.empty() && in.text.find_first_of("\r\n") == std::string::npos;
        case static_cast<uint8_t>(GivenInput::Kind::Time):
            in.kind = GivenInput::Kind::Time;
            in.us = r.I64();
            return ok && in.us >= 0 && in.us <= kLatestUs;
    }
    return false;
}

}  // namespace

std::string StateContent(const SavedState& s) {
    Writer w;
    w.I64(s.momentMs);
    w.I64(s.momentUs);
    w.U64(s.calls);
    w.U8(s.atPowerOn ? 1 : 0);
    PutMachine(w, s.machine);
    w.Text(s.shell);
    w.U32(static_cast<uint32_t>(s.inputs.size()));
    for (const SavedInput& in : s.inputs) PutInput(w, in);
    w.Text(s.diskFolder);
    w.Text(s.mappedName);
    w.Text(s.mappedPath);
    w.U32(static_cast<uint32_t>(s.files.size()));
    for (const SavedFile& f : s.files) {
        w.Text(f.path);
        w.Text(f.bytes);
    }
    return std::move(w.bytes);
}

namespace {

bool GetContent(std::string_view content, SavedState& s, std::string& why) {
    Reader r(content);
    auto damaged = [&why](const char* what) {
        why = std::string("it is damaged (") + what + ")";
        return false;
    };
    s.momentMs = r.I64();
    s.momentUs = r.I64();
    s.calls = r.U64();
    uint8_t powerOn = r.U8();
    s.atPowerOn = powerOn == 1;
    if (!r.ok() || powerOn > 1 || s.momentMs < 0 || s.momentMs > kLatestEventMs || s.calls < 1 || s.calls > kLatestUs)
        return damaged("its moment");
    if (!GetMachine(r, s.machine)) return damaged("the machine");
    if (s.momentUs < s.machine.timeUs || s.momentUs - s.machine.timeUs > kMostReplayUs || s.momentMs * 1000 > s.momentUs)
        return damaged("its moment");
    s.shell = r.Text(content.size());
    if (!r.ok() || (s.atPowerOn ? !s.shell.empty() : !ShellStateFits(s.shell))) return damaged("the shell");
    uint32_t inputs = r.U32();
    if (inputs > kMostStateInputs) return damaged("its inputs");
    s.inputs.clear();
    for (uint32_t i = 0; i < inputs; i++) {
        SavedInput in;
        if (!GetInput(r, in, s.inputs.empty() ? 1 : s.inputs.back().call, s.calls)) return damaged("its inputs");
        s.inputs.push_back(std::move(in));
    }
    s.diskFolder = r.Text(content.size());
    s.mappedName = r.Text(content.size());
    s.mappedPath = r.Text(content.size());
    uint32_t files = r.U32();
    if (!r.ok() || files > kMostStateFiles) return damaged("its files");
    s.files.clear();
    size_t fileBytes = 0;
    for (uint32_t i = 0; i < files; i++) {
        SavedFile f;
        f.path = r.Text(content.size());
        f.bytes = r.Text(kMostStateFileBytes);
        fileBytes += f.bytes.size();
        if (!r.ok() || f.path.empty() || f.path.find('\0') != std::string::npos || fileBytes > kMostStateFileBytes)
            return damaged("its files");
        s.files.push_back(std::move(f));
    }
    if (!r.ok() || !r.atEnd()) return damaged("its length");
    return true;
}

}  // namespace

std::string EncodeState(const SavedState& state) { return PackStateContent(StateContent(state)); }

std::string StateHeader(size_t contentSize, size_t packedSize) {
    Writer w;
    w.bytes.append(kStateMagic);
    w.U32(kStateVersion);
    w.U32(static_cast<uint32_t>(contentSize));
    w.U32(static_cast<uint32_t>(packedSize));
    return std::move(w.bytes);
}

std::string PackStateContent(std::string_view content) {
    std::string packed = PackStateBytes(content);
    Writer w;
    w.bytes = StateHeader(content.size(), packed.size());
    w.bytes.append(packed);
    w.U32(Crc(w.bytes));
    return std::move(w.bytes);
}

bool DecodeState(std::string_view bytes, SavedState& state, std::string& why) {
    const std::string_view notAState = "it is no tivora state (a state file begins with TIVSTATE)";
    if (bytes.empty()) return why = "it is empty", false;
    if (bytes.size() > kMostStateBytes) return why = "it is larger than a state can be (16 MiB)", false;
    if (bytes.size() < kStateMagic.size())
        return why = bytes == kStateMagic.substr(0, bytes.size()) ? "it is cut short" : notAState, false;
    if (bytes.substr(0, kStateMagic.size()) != kStateMagic) return why = notAState, false;
    Reader header(bytes.substr(kStateMagic.size(), kHeaderBytes - kStateMagic.size()));
    uint32_t version = header.U32();
    uint32_t contentSize = header.U32();
    uint32_t packedSize = header.U32();
    if (!header.ok()) return why = "it is cut short", false;
    if (version == 0) return why = "it is damaged (its version)", false;
    if (version > kStateVersion)
        return why = "it was saved by a newer tivora (state version " + std::to_string(version) + "; this one reads up to " +
                     std::to_string(kStateVersion) + ")",
               false;
    if (bytes.size() - kHeaderBytes < uint64_t{packedSize} + kChecksumBytes) return why = "it is cut short", false;
    if (bytes.size() - kHeaderBytes > uint64_t{packedSize} + kChecksumBytes)
        return why = "it is damaged (it goes on past its end)", false;
    Reader tail(bytes.substr(bytes.size() - kChecksumBytes));
    if (tail.U32() != Crc(bytes.substr(0, bytes.size() - kChecksumBytes)))
        return why = "it is damaged (its checksum does not match)", false;
    if (contentSize > kMostStateContent) return why = "it is damaged (its length)", false;
    std::string content;
    std::string_view packed = bytes.substr(kHeaderBytes, bytes.size() - kHeaderBytes - kChecksumBytes);
    if (!UnpackStateBytes(packed, contentSize, content)) return why = "it is damaged (its content does not unpack)", false;
    return GetContent(content, state, why);
}

}  // namespace front
