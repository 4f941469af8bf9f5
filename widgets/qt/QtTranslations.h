#pragma once
// Qt's own texts (the file dialog's "Look in", the buttons' "OK" and "Cancel") in the
// user's language, from the translations that come with Qt. A locale that Qt has no
// translation for keeps them in English.
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <vector>

namespace zav::widgets {

class QtTranslations {
  public:
    QtTranslations() = default;
    ~QtTranslations() { clear(); }
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // Puts the translations for `locale` in place of those used before; true when Qt has some.
    bool use(const QLocale& locale);

  private:
    void clear();

    std::vector<std::unique_ptr<QTranslator>> installed_;
};

} // namespace zav::widgets
