#include "widgets/qt/QtFileChooser.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include "widgets/qt/QtPeers.h"
#include "widgets/qt/QtText.h"

namespace zav::widgets {
namespace {

// "description (pattern pattern)", the form Qt reads its name filters in.
QStringList qtNameFilters(const std::vector<TFileFilter>& filters)
{
    QStringList names;
    for (const TFileFilter& filter : filters) {
        QStringList patterns;
        for (const std::string& pattern : filter.Patterns)
            patterns << qtText(pattern);
        names << qtText(filter.Description) + " (" + patterns.join(' ') + ")";
    }
    return names;
}

// The names in the file-name box: one name, or several each in double quotes.
QStringList namesIn(const QString& text)
{
    if (!text.contains('"'))
        return text.isEmpty() ? QStringList() : QStringList{text};
    QStringList names;
    const QStringList parts = text.split('"');
    for (qsizetype i = 1; i < parts.size(); i += 2)
        if (!parts[i].isEmpty())
            names << parts[i];
    return names;
}

// Qt's file dialog refuses names of missing files when several files may be chosen,
// and keeps only the first name otherwise. This one takes every name in its file-name
// box, whether or not the file exists; a lone folder name still opens that folder.
class TypedNameFileDialog : public QFileDialog {
  public:
    TypedNameFileDialog(QWidget* parent, const TFileRequest& request);

    const QStringList& chosen() const { return chosen_; }

    void accept() override;

  private:
    QLineEdit* fileNameBox() const { return findChild<QLineEdit*>("fileNameEdit"); }
    QStringList namesFromBox() const;

    QStringList chosen_;
};

TypedNameFileDialog::TypedNameFileDialog(QWidget* parent, const TFileRequest& request) : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::HideNameFilterDetails);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::AnyFile);
    setWindowTitle(request.Title.empty() ? QStringLiteral("열기") : qtText(request.Title));
    // Qt's own dialog has no read-only check box, so there is nothing to hide.
    setSizeGripEnabled(request.Resizable);
    if (!request.Resizable)
        setFixedSize(sizeHint());
    if (request.MultiSelect)
        for (auto* view : findChildren<QAbstractItemView*>())
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const QStringList filters = qtNameFilters(request.Filters);
    if (!filters.isEmpty())
        setNameFilters(filters);
    if (!request.InitialDir.empty())
        setDirectory(qtText(request.InitialDir));
    if (!request.FileName.empty())
        selectFile(qtText(request.FileName));
}

QStringList TypedNameFileDialog::namesFromBox() const
{
    const QLineEdit* box = fileNameBox();
    const QStringList names = box ? namesIn(box->text()) : QStringList();
    if (names.isEmpty())
        return selectedFiles();
    QStringList paths;
    for (const QString& name : names) {
        const bool inHome = name == "~" || name.startsWith("~/");
        const QString path = inHome ? QDir::homePath() + name.mid(1) : directory().absoluteFilePath(name);
        paths << QDir::cleanPath(path);
    }
    return paths;
}

void TypedNameFileDialog::accept()
{
    QStringList paths = namesFromBox();
    if (paths.size() == 1 && QFileInfo(paths.front()).isDir()) {
        setDirectory(paths.front());
        if (QLineEdit* box = fileNameBox())
            box->clear();
        return;
    }
    paths.removeIf([](const QString& path) { return QFileInfo(path).isDir(); });
    if (paths.isEmpty())
        return;
    chosen_ = paths;
    QDialog::accept();
}

} // namespace

std::optional<std::vector<std::string>> QtFileChooser::Choose(const TFileRequest& request, TForm& owner)
{
    TypedNameFileDialog dialog(&owner.impl().window, request);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    std::vector<std::string> files;
    for (const QString& path : dialog.chosen())
        files.push_back(stdText(path));
    return files;
}

} // namespace zav::widgets
