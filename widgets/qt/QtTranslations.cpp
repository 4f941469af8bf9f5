/*
 * Switches Qt's own interface texts to another locale. The translators in use are removed before
 * the new one is loaded, so a failed load leaves none installed.
 */
#include "widgets/qt/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace zav::widgets {

bool QtTranslations::use(const QLocale& locale)
{
    clear();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto translator = std::make_unique<QTranslator>();
    // qtbase holds the dialogs' and standard buttons' texts.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder))
        return false;
    QCoreApplication::installTranslator(translator.get());
    // Qt does not own an installed translator, so the vector keeps it alive until clear() removes
    // it.
    installed_.push_back(std::move(translator));
    return true;
}

void QtTranslations::clear()
{
    for (const auto& translator : installed_)
        QCoreApplication::removeTranslator(translator.get());
    installed_.clear();
}

} // namespace zav::widgets
