#pragma once

#include <QString>

#include <optional>
#include <string>
#include <type_traits>

namespace vandrel {

// A text shorter than 2 characters is upper-cased whole; otherwise its first character is.
inline QString cap(const QString& text)
{
    if (text.size() < 2)
        return text.toUpper();
    return text.left(1).toUpper() + text.mid(1);
}

inline std::string cap(const std::string& text)
{
    return cap(QString::fromStdString(text)).toStdString();
}

// Absent stays absent; otherwise callback(value).
template <class T, class F>
auto let(const std::optional<T>& value, F&& callback) -> std::optional<std::decay_t<std::invoke_result_t<F, const T&>>>
{
    if (!value)
        return std::nullopt;
    return callback(*value);
}

} // namespace vandrel
