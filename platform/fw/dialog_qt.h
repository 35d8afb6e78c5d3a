// The Qt side of TDialog: the dialog widget, its controls by id, and the rules of focus,
// valid clauses and ending that the real dialog and the scripted one share.
#pragma once

#include "platform/fw/controls.h"
#include "platform/fw/dialog.h"
#include "platform/fw/modal.h"
#include "platform/res/resource.h"

#include <QDialog>
#include <QFont>
#include <QLabel>

#include <map>
#include <memory>
#include <vector>

class QButtonGroup;

namespace fw {

class DialogImpl;

// The Qt font of a DlgFont; base when it asks for nothing of its own.
QFont dlgFontOf(const DlgFont& f, const QFont& base);

// A picture that reports clicks.
class PictureLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> clicked;

protected:
    void mousePressEvent(QMouseEvent* e) override;
};

// Focus in and out of an edit field.
class EditFocusFilter : public QObject {
public:
    EditFocusFilter(DialogImpl* d, Edit* e, QObject* parent) : QObject(parent), d_(d), e_(e) {}

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    DialogImpl* d_;
    Edit* e_;
};

// The QDialog: Escape and the close box come here as reject().
class DialogWidget : public QDialog {
public:
    explicit DialogWidget(DialogImpl* d) : d_(d) {}
    void reject() override;
    void finishReject() { QDialog::reject(); }

private:
    DialogImpl* d_;
};

class DialogImpl {
public:
    DialogImpl();
    ~DialogImpl();

    void buildFromTemplate(const res::DialogTemplate& tpl);
    void buildInCode(double top, double left, double bottom, double right);

    // Dialog units of the template to pixels.
    int px(int dlu) const { return (dlu * baseX_ + 2) / 4; }
    int py(int dlu) const { return (dlu * baseY_ + 4) / 8; }
    QRect dlgRect(const res::DlgRect& r) const;

    QWidget* templateWidget(int id, const char* wantedKind, bool (*fits)(const res::ControlTemplate&));
    template <class T>
    T& adopt(std::unique_ptr<T> c)
    {
        T& ref = *c;
        owned_.push_back(std::move(c));
        return ref;
    }
    void bindId(int id, Control* c) { byId_[id] = c; }
    Control* control(int id) const;

    // User actions, shared by the widgets' signals and the scripted steps.
    bool commitFocus(Control* target);  // leaves a focused edit; false when its valid refused
    void pressButton(Button& b);
    void clickPicture(Picture& p);
    void userClose();
    bool end(int outcome);

    void editEntered(Edit* e) { focused_ = e; }
    void editLeft(Edit* e)
    {
        if (focused_ == e)
            focused_ = nullptr;
    }
    Edit* focusedEdit() const { return focused_; }

    int runScripted(const std::function<void()>& onInit);
    int runShown(bool centred, const std::function<void()>& onInit);
    ModalRecord record() const;

    std::unique_ptr<DialogWidget> widget_;
    std::string name_;
    res::DialogTemplate tpl_;
    bool fromTemplate_ = false;
    QFont font_;
    int baseX_ = 6;
    int baseY_ = 13;
    std::map<int, QWidget*> templateWidgets_;
    std::map<int, const res::ControlTemplate*> templateControls_;
    std::vector<std::unique_ptr<Control>> owned_;
    std::map<int, Control*> byId_;
    std::vector<QButtonGroup*> templateGroups_;
    int nextCodeId_ = 9001;
    Edit* focused_ = nullptr;
    std::function<bool()> valid_;
    bool active_ = false;
    bool scripted_ = false;
    bool ended_ = false;
    bool closed_ = false;
    int result_ = 0;
    std::vector<Edit*> selectAllEdits_;
};

}  // namespace fw
