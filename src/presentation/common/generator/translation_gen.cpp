// Build-time generator of the translation records.
//
//   translation_gen OUT_HEADER OUT_SOURCE ru.json en.json ...
//
// Reads one text file per language (the first is the default language, whose texts every record
// falls back to), checks that all languages hold the same sections and keys of the same kinds, and
// writes:
//  - the header: one record per section, a QString member per plain text, a callable template
//    member per text with ${name} placeholders, a plural member per map of plural forms;
//  - the source: the whole table as one ordered JSON literal, and the readers that build a record
//    from one language's map with the default language's texts as fallbacks.
// Any mismatch stops the build with a message naming the key.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

const std::set<std::string> kPluralKeys = {"zero", "one", "two", "few", "many", "other", "locale"};
const std::set<std::string> kCppKeywords = {"delete", "default", "new", "class", "struct", "union", "int",
                                            "do", "for", "if", "else", "switch", "case", "return", "this",
                                            "and", "or", "not", "xor", "auto", "register", "template"};

enum class Kind { text, templ, plural, section };

[[noreturn]] void fail(const std::string& message)
{
    std::cerr << "translation_gen: " << message << "\n";
    std::exit(1);
}

bool isPlural(const Json& value)
{
    if (!value.is_object() || value.empty())
        return false;
    for (const auto& [key, v] : value.items())
        if (!kPluralKeys.count(key) || !(v.is_string() || v.is_null()))
            return false;
    return true;
}

Kind kindOf(const Json& value, const std::string& path)
{
    if (value.is_string())
        return value.get<std::string>().find("${") != std::string::npos ? Kind::templ : Kind::text;
    if (isPlural(value))
        return Kind::plural;
    if (value.is_object())
        return Kind::section;
    fail(path + ": a value must be a text, a map of plural forms or a section");
}

std::string upperFirst(std::string s)
{
    if (!s.empty())
        s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

std::string memberName(const std::string& key)
{
    return kCppKeywords.count(key) ? key + "_" : key;
}

std::string cppString(const std::string& s)
{
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The placeholder names of a template, in the order they first appear.
std::vector<std::string> placeholders(const std::string& text)
{
    static const std::regex pattern(R"(\$\{(\w+)\})");
    std::vector<std::string> names;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    return names;
}

// Every language must mirror the default one: same keys, same order, same kinds; templates with the
// same placeholders.
void compare(const Json& reference, const Json& other, const std::string& path, const std::string& language)
{
    std::vector<std::string> a, b;
    for (const auto& [key, v] : reference.items())
        a.push_back(key);
    for (const auto& [key, v] : other.items())
        b.push_back(key);
    if (a != b)
        fail(language + ": the keys of \"" + path + "\" differ from the default language's");
    for (const auto& [key, v] : reference.items()) {
        const std::string sub = path.empty() ? key : path + "." + key;
        const Json& w = other.at(key);
        const Kind kind = kindOf(v, sub);
        const Kind otherKind = kindOf(w, sub);
        if (kind != otherKind)
            fail(language + ": \"" + sub + "\" is of another kind than in the default language");
        if (kind == Kind::section)
            compare(v, w, sub, language);
        if (kind == Kind::templ) {
            auto x = placeholders(v.get<std::string>()), y = placeholders(w.get<std::string>());
            std::sort(x.begin(), x.end());
            std::sort(y.begin(), y.end());
            if (x != y)
                fail(language + ": \"" + sub + "\" has other placeholders than in the default language");
        }
    }
}

struct Writer {
    std::ostringstream header;
    std::ostringstream source;
    std::set<std::string> classNames;
    std::string defaultLanguage;

    // Writes the records of the section's sub-sections first, then its own; answers its class name.
    std::string section(const std::string& key, const Json& map, const std::string& path)
    {
        const std::string className = path.empty() ? "Translation" : upperFirst(key) + "Translation";
        if (!classNames.insert(className).second)
            fail("two sections are both named " + className);
        std::map<std::string, std::string> nestedClass;
        for (const auto& [k, v] : map.items())
            if (kindOf(v, path + "." + k) == Kind::section)
                nestedClass[k] = section(k, v, path.empty() ? k : path + "." + k);

        header << "// " << (path.empty() ? std::string("The texts of one language.") : "Section \"" + path + "\".")
               << "\nstruct " << className << " {\n";
        std::ostringstream reader;
        reader << className << " " << className
               << "::fromMap(const JsonMap& map, const std::string& locale)\n{\n    (void)locale;\n    "
               << className << " r;\n";
        for (const auto& [k, v] : map.items()) {
            const std::string member = memberName(k);
            switch (kindOf(v, path + "." + k)) {
            case Kind::text:
                header << "    QString " << member << ";\n";
                reader << "    r." << member << " = map.getQString(" << cppString(k) << ", QString::fromUtf8("
                       << cppString(v.get<std::string>()) << "));\n";
                break;
            case Kind::templ: {
                const std::string type = upperFirst(k) + "Template";
                const auto names = placeholders(v.get<std::string>());
                header << "    struct " << type << " : IncapsulatorDynamic {\n"
                       << "        using IncapsulatorDynamic::IncapsulatorDynamic;\n"
                       << "        QString operator()(";
                for (std::size_t i = 0; i < names.size(); ++i)
                    header << (i ? ", " : "") << "const TemplateArg& " << names[i];
                header << ") const\n        {\n            return incapsulate(JsonValue{";
                for (std::size_t i = 0; i < names.size(); ++i)
                    header << (i ? ", " : "") << "{\"" << names[i] << "\", " << names[i] << ".value}";
                header << "});\n        }\n    } " << member << ";\n";
                reader << "    r." << member << " = " << className << "::" << type << "(map.getQString("
                       << cppString(k) << ", QString::fromUtf8(" << cppString(v.get<std::string>()) << ")));\n";
                break;
            }
            case Kind::plural: {
                const std::string type = upperFirst(k) + "Plural";
                header << "    struct " << type << " : IncapsulatorPlural {\n"
                       << "        using IncapsulatorPlural::IncapsulatorPlural;\n"
                       << "        QString operator()(double count) const { return incapsulate(JsonValue{{\"count\", "
                          "count}}); }\n"
                       << "    } " << member << ";\n";
                Json fallback = v;
                if (!fallback.contains("locale"))
                    fallback["locale"] = defaultLanguage;
                reader << "    r." << member << " = " << className << "::" << type << "(Plural::fromMap(map.getMap("
                       << cppString(k) << ", JsonValue::parse(" << cppString(fallback.dump()) << ")), locale));\n";
                break;
            }
            case Kind::section:
                header << "    " << nestedClass[k] << " " << member << ";\n";
                reader << "    r." << member << " = " << nestedClass[k] << "::fromMap(map.getMap(" << cppString(k)
                       << ", JsonValue::object()), locale);\n";
                break;
            }
        }
        header << "\n    // Reads the section; a missing or mistyped key takes the default language's text (and is\n"
                  "    // reported to the JSON error hook).\n"
               << "    static " << className << " fromMap(const JsonMap& map, const std::string& locale);\n};\n\n";
        reader << "    return r;\n}\n\n";
        source << reader.str();
        return className;
    }
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file's stem: "…/ru.json" gives "ru".
std::string languageOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.find('.'));
}

void writeIfChanged(const std::string& path, const std::string& content)
{
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream s;
            s << in.rdbuf();
            if (s.str() == content)
                return;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        fail("cannot write " + path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        fail("usage: translation_gen OUT_HEADER OUT_SOURCE default.json [other.json ...]");
    Json table = Json::object();
    for (int i = 3; i < argc; ++i) {
        Json language;
        try {
            language = Json::parse(readFile(argv[i]));
        } catch (const std::exception& e) {
            fail(std::string(argv[i]) + ": " + e.what());
        }
        if (!language.is_object())
            fail(std::string(argv[i]) + ": the top level must be a map of sections");
        table[languageOf(argv[i])] = std::move(language);
    }
    const std::string defaultLanguage = table.begin().key();
    for (const auto& [code, language] : table.items())
        if (code != defaultLanguage)
            compare(table[defaultLanguage], language, "", code);

    Writer w;
    w.defaultLanguage = defaultLanguage;
    w.header << "// Generated from src/resources/texts by translation_gen; do not edit.\n#pragma once\n\n"
             << "#include \"core/json.h\"\n#include \"presentation/common/incapsulator.h\"\n\n"
             << "#include <QString>\n\n#include <string>\n\nnamespace vandrel {\n\n";
    w.source << "// Generated from src/resources/texts by translation_gen; do not edit.\n"
             << "#include \"presentation/common/translation.h\"\n\nnamespace vandrel {\n\n";
    w.section("", table[defaultLanguage], "");
    w.header << "// The table: language code -> section -> key -> text, languages in order of preference.\n"
             << "const JsonValue& translationTable();\n\n} // namespace vandrel\n";

    // The literal is cut into pieces: compilers cap the length of one string literal.
    const std::string dump = table.dump();
    w.source << "const JsonValue& translationTable()\n{\n    static const JsonValue table = JsonValue::parse(std::string()";
    std::size_t begin = 0;
    while (begin < dump.size()) {
        std::size_t end = std::min(dump.size(), begin + 4000);
        // Never split a UTF-8 sequence.
        while (end < dump.size() && (static_cast<unsigned char>(dump[end]) & 0xC0) == 0x80)
            --end;
        w.source << "\n        + std::string(" << cppString(dump.substr(begin, end - begin)) << ")";
        begin = end;
    }
    w.source << ");\n    return table;\n}\n\n} // namespace vandrel\n";

    writeIfChanged(argv[1], w.header.str());
    writeIfChanged(argv[2], w.source.str());
    return 0;
}
