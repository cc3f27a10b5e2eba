#pragma once

#include "core/json.h"
#include "presentation/common/translation.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vandrel {

// Holds the translation table and builds each language's records once, on first request.
class TranslationManager {
public:
    // Over the compiled-in table.
    TranslationManager();
    // Over another table of the same form (language code -> section -> key -> text).
    explicit TranslationManager(JsonValue table);

    // The table's language codes in table order ("ru", "en").
    const std::vector<std::string>& supportedCodes() const { return codes_; }

    // The records of a language, built once and cached; none for a code the table lacks.
    std::shared_ptr<const Translation> loadTranslation(const std::string& code);

private:
    std::shared_ptr<const JsonValue> table_;
    std::vector<std::string> codes_;
    std::map<std::string, std::shared_ptr<const Translation>> cache_;
};

} // namespace vandrel
