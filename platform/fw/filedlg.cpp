// The open-file dialog through the modal driver: a QFileDialog in the program, a scripted answer in tests.
#include "platform/fw/filedlg.h"

#include "platform/fw/modal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>

// Turns a file dialog spec into one chosen file name, or an empty string for a cancel.
// GetOpenFileName opens a modal scope, takes either a scripted answer or a real QFileDialog, and
// then moves the current directory if the flags let it. Both ways test the name with the same
// acceptable(), so a script cannot pick a file that the real dialog would turn down. The filter
// string is split here into pairs, which qtFilter rewrites for Qt.
std::vector<std::pair<std::string, std::string>> SplitFileFilter(const std::string& filter)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : filter) {
        if (c == '|') {
            parts.push_back(cur);
            cur.clear();
        } else
            cur += c;
    }
    if (!cur.empty())
        parts.push_back(cur);
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        out.emplace_back(parts[i], parts[i + 1]);
    return out;
}

namespace {

// "zup-Grafik   (*.zgr) " with "*.zgr" -> "zup-Grafik   (*.zgr)", the form in which Qt finds the
// patterns at the end of a filter's name.
QString qtFilter(const std::string& desc, const std::string& pattern)
{
    // Qt shows a filter's name with its blank runs collapsed; so must the name that selects it.
    QString d = QString::fromStdString(desc).simplified();
    // Qt separates patterns by blanks, so "*.bmp;*.jpg" becomes "*.bmp *.jpg". The bracketed list
    // is appended only when the description does not already end with exactly that text.
    QString p = QString::fromStdString(pattern).trimmed();
    p.replace(';', ' ');
    if (!d.endsWith("(" + p + ")"))
        d += " (" + p + ")";
    return d;
}

// Applies the two existence flags; with neither set, any name passes. A relative name is resolved
// against the current directory.
bool acceptable(const QString& name, DWORD flags)
{
    QFileInfo fi(name);
    if ((flags & OFN_PATHMUSTEXIST) && !fi.absoluteDir().exists())
        return false;
    if ((flags & OFN_FILEMUSTEXIST) && !fi.exists())
        return false;
    return true;
}

std::string scripted(const FileDialogSpec& spec)
{
    fw::ModalTicket t = fw::TakeModalAnswer(fw::ModalKind::FileDialog, {}, spec.title);
    fw::ModalRecord r;
    r.kind = fw::ModalKind::FileDialog;
    r.title = spec.title;
    r.text = spec.fileName;
    r.filter = spec.filter;
    r.flags = spec.flags;
    std::string answer;
    bool answered = t.answer.hasFile();
    if (answered)
        answer = t.answer.fileName();
    for (auto& step : t.answer.steps()) {
        if (step.op == fw::ModalStep::Op::Call) {
            step.call();
        } else if (step.op == fw::ModalStep::Op::Close) {
            // A close wins over a file name given in the same answer: the name is emptied, which
            // callers read as a cancel.
            answer.clear();
            r.closed = true;
            answered = true;
        } else
            fw::ModalFault("a file dialog takes a file name or a close (\"" + spec.title + "\")");
    }
    if (!answered)
        fw::ModalFault("the answer for the file dialog \"" + spec.title + "\" names no file");
    // An empty answer means cancelled, so the existence rules do not apply to it.
    if (!answer.empty() && !acceptable(QString::fromStdString(answer), spec.flags))
        fw::ModalFault("the file dialog \"" + spec.title + "\" would refuse " + answer);
    r.answer = answer;
    fw::RecordModal(t.slot, std::move(r));
    return answer;
}

// The dialog's model without the header's placeholder picture: the file-system model makes a
// new image for it each time it is asked, so every paint of the detail view's header put
// another entry into Qt's pixmap cache, which counts such an entry by its 64 bytes of pixels
// and so lets hundreds of thousands pile up.
class NoHeaderPicture : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::DecorationRole)
            return {};
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

// The one file dialog of the run. A new dialog loads its icons anew (its buttons, sidebar,
// files and folders), and Qt's pixmap cache keeps the painted picture of each new icon under
// that icon's own key, which nobody asks for again; as the cache drops entries only beyond
// 10 MB, the program grew by some 16 KB with every opening. This dialog, with its model,
// watcher and gatherer thread, is only set up anew for each request. It goes with the window
// it belongs to, or when the application ends.
QFileDialog* theDialog(QWidget* parent)
{
    static QPointer<QFileDialog> dlg;
    static bool cleanup = false;
    if (!cleanup) {
        cleanup = true;
        qAddPostRoutine([] { delete dlg.data(); });
    }
    if (!dlg) {
        dlg = new QFileDialog(parent);
        dlg->setOption(QFileDialog::DontUseNativeDialog, true);
        dlg->setOption(QFileDialog::DontConfirmOverwrite, true);
        dlg->setAcceptMode(QFileDialog::AcceptOpen);
        dlg->setProxyModel(new NoHeaderPicture(dlg));
    } else if (dlg->parentWidget() != parent) {
        dlg->setParent(parent, dlg->windowFlags());
    }
    return dlg;
}

std::string shown(const FileDialogSpec& spec)
{
    QFileDialog& dlg = *theDialog(QApplication::activeWindow());
    dlg.setWindowTitle(QString::fromStdString(spec.title));
    dlg.setFileMode((spec.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QStringList filters;
    for (auto& [desc, pattern] : SplitFileFilter(spec.filter))
        filters << qtFilter(desc, pattern);
    if (filters.isEmpty())
        filters << QFileDialog::tr("All Files (*)");
    dlg.setNameFilters(filters);
    int i = spec.filterIndex >= 1 && spec.filterIndex <= filters.size() ? spec.filterIndex - 1 : 0;
    dlg.selectNameFilter(filters[i]);
    dlg.setDirectory(spec.initialDir.empty() ? QDir::currentPath() : QString::fromStdString(spec.initialDir));
    // Nothing of the last request stays chosen: no name in the field, nothing selected.
    for (auto* view : dlg.findChildren<QAbstractItemView*>())
        if (view->selectionModel())
            view->selectionModel()->clear();
    if (auto* name = dlg.findChild<QLineEdit*>("fileNameEdit"))
        name->clear();
    if (!spec.fileName.empty())
        dlg.selectFile(QString::fromStdString(spec.fileName));
    // The name field's completion list is a window of its own; it closes with the dialog.
    struct ClosePopup {
        QFileDialog& d;
        ~ClosePopup()
        {
            auto* name = d.findChild<QLineEdit*>("fileNameEdit");
            if (name && name->completer() && name->completer()->popup())
                name->completer()->popup()->hide();
        }
    } closePopup{dlg};
    for (;;) {
        if (dlg.exec() != QDialog::Accepted)
            return {};
        QStringList files = dlg.selectedFiles();
        if (files.isEmpty())
            return {};
        if (acceptable(files.front(), spec.flags))
            return QDir::toNativeSeparators(files.front()).toStdString();
    }
}

}  // namespace

std::string GetOpenFileName(const FileDialogSpec& spec)
{
    fw::ModalScope scope;
    std::string name = fw::ModalScripted() ? scripted(spec) : shown(spec);
    if (!name.empty() && !(spec.flags & OFN_NOCHANGEDIR))
        QDir::setCurrent(QFileInfo(QString::fromStdString(name)).absolutePath());
    return name;
}
