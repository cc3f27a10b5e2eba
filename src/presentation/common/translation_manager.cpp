#include "presentation/common/translation_manager.h"

namespace vandrel {

namespace {

std::vector<std::string> topLevelKeys(const JsonValue& table)
{
    std::vector<std::string> keys;
    if (table.is_object())
        for (const auto& [key, value] : table.items())
            keys.push_back(key);
    return keys;
}

} // namespace

TranslationManager::TranslationManager()
    // The compiled-in table lives as long as the program: borrowed, never copied.
    : table_(std::shared_ptr<const JsonValue>(std::shared_ptr<const JsonValue>(), &translationTable())),
      codes_(topLevelKeys(*table_))
{
}

TranslationManager::TranslationManager(JsonValue table)
    : table_(std::make_shared<const JsonValue>(std::move(table))), codes_(topLevelKeys(*table_))
{
}

std::shared_ptr<const Translation> TranslationManager::loadTranslation(const std::string& code)
{
    if (auto cached = cache_.find(code); cached != cache_.end())
        return cached->second;
    if (!table_->is_object() || !table_->contains(code))
        return nullptr;
    const JsonMap language(JsonNode{table_, &table_->at(code)});
    // A language whose entry is not a map reads as empty: every text falls back to the default.
    const JsonMap map = language.raw().is_object() ? language : JsonMap();
    auto translation = std::make_shared<const Translation>(Translation::fromMap(map, code));
    cache_.emplace(code, translation);
    return translation;
}

} // namespace vandrel
