#pragma once
// Text crosses between the layer and Qt here: the layer's strings are UTF-8, which is
// also how Qt 6 spells file names on this host.
#include <QString>
#include <string>

namespace zav::widgets {

inline QString qtText(const std::string& text)
{
    return QString::fromStdString(text);
}

inline std::string stdText(const QString& text)
{
    return text.toStdString();
}

} // namespace zav::widgets
