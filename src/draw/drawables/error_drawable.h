#pragma once

#include "draw/drawables/drawable.h"

namespace vandrel {

// A node whose record could not be read (an unknown kind, a damaged entry): it keeps the record and
// writes it back, so a later version that knows the kind can still read it. It draws nothing and,
// being 0 x 0, is never hit.
class ErrorDrawable final : public Drawable {
public:
    ErrorDrawable(ConstructKey key, JsonValue record);

    DrawableType drawableType() const override { return DrawableType::unknown; }
    const JsonValue& record() const { return record_; }

    // The error node's own common keys with every entry of the record over them (a key in both
    // keeps its place and takes the record's value; the record's other keys follow in its order).
    // A record that is not a map is written back as it is.
    JsonValue toJson() const override;
    // Keeps the new record.
    void restore(const JsonMap& map) override { record_ = map.raw(); }

private:
    JsonValue record_;
};

} // namespace vandrel
