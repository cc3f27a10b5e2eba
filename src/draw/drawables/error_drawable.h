#pragma once

#include "draw/drawables/drawable.h"

namespace vandrel {

// A node whose record could not be read (an unknown kind, a damaged entry): it keeps the record and
// writes it back, so a later version that knows the kind can still read it. It draws nothing and,
// being 0 x 0, is never hit.
class ErrorDrawable final : public Drawable {
public:
    // `exact`: the record failed to read (it is not a map, or a value in it is damaged) and is
    // written back exactly as it came.
    ErrorDrawable(ConstructKey key, JsonValue record, bool exact = false);

    DrawableType drawableType() const override { return DrawableType::unknown; }
    const JsonValue& record() const { return record_; }

    // The error node's own common keys with every entry of the record over them (a key in both
    // keeps its place and takes the record's value; the record's other keys follow in its order).
    // A record kept exact is written back as it is.
    void writeJson(JsonWriter& out) const override;
    // Keeps the new record.
    void readJson(const JsonRecord& record) override { record_ = record.toValue(); }

private:
    JsonValue record_;
    bool exact_;
};

} // namespace vandrel
