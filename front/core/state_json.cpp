// Writes the state dump's JSON, for the dump files and the page alike, through the one JSON writer.
#include "front/core/state_json.h"

#include <cstdint>
#include <cstddef>
#include <type_traits>

#include "base/state_fields.h"
#include "front/core/json_writer.h"
#include "pc/machine.h"

namespace front {

namespace {

// The shell's parts, each written as the field list names it.
struct Fields {
    JsonWriter& j;
    template <class T>
    void operator()(const char* name, const T& value) const {
        j.Key(name);
        if constexpr (std::is_arithmetic_v<T>) {
            j.Number(value);
        } else if constexpr (std::is_array_v<T>) {   // the taskbar's slot table, slots 1 on
            j.Open('[');
            for (size_t k = 1; k < std::extent_v<T>; k++) j.Number(value[k]);
            j.Close(']');
        } else {
            j.Text(value.View());
        }
    }
};

struct Parts {
    JsonWriter& j;
    template <class Record>
    void Object(const char* name, const Record& record) {
        j.Key(name);
        Object(record);
    }
    template <class Record>
    void Object(const Record& record) {
        j.Open('{');
        VisitFields(record, Fields{j});
        j.Close('}');
    }
    template <class At>
    void Records(const char* name, int count, At at) {
        j.Key(name);
        j.Open('[');
        for (int i = 0; i < count; i++) Object(at(i));
        j.Close(']');
    }
};

}  // namespace

std::string StateJson() {
    const pc::Machine& m = pc::M();
    JsonWriter j;
    j.Open('{');
    j.Key("time"); j.Integer(m.timeUs / 1000);
    j.Key("ended"); j.Bool(m.ended);
    j.Key("screenMode"); j.Text(m.mode == pc::ScreenMode::Graphics ? "graphics" : "text");
    j.Key("pointerCounter"); j.Integer(m.pointerCounter);
    j.Key("beeps"); j.Integer(m.beeps);
    j.Key("textColour"); j.Integer(m.textColour);
    VisitParts(shell, Parts{j});
    j.Close('}');
    return j.out;
}

}  // namespace front
