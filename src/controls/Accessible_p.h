#pragma once

// What assistive technology sees of the panel's controls. Private to controls/.

#include <QAccessibleWidget>
#include <array>

class THyperLabel;
class TLCDLabel;
class TSpeedButton;
class TStereoButton;
class TUpDown;
enum class TUDBtnType;

namespace accessible_p
{

// A preset button: a push button with its lamp as a checked state and its station as the
// description.
class StereoButton : public QAccessibleWidget
{
public:
    explicit StereoButton(TStereoButton* button);
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    TStereoButton* button() const;
};

// The mute and power buttons, and the alarm clock face: push buttons that act on a click.
class PlainButton : public QAccessibleWidget
{
public:
    explicit PlainButton(QWidget* w);
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;
};

// A pair of arrows: a spin control whose two children are the arrows as buttons.
class UpDown : public QAccessibleWidget
{
public:
    explicit UpDown(TUpDown* updown);
    ~UpDown() override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;

    TUpDown* updown() const;

private:
    mutable std::array<QAccessible::Id, 2> FArrows{};
};

// One arrow of an up-down control.
class UpDownArrow : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    UpDownArrow(UpDown* parent, TUDBtnType which);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::PushButton; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QAccessible::Id FParent;
    TUDBtnType FWhich;
};

// A caption pressed into the panel: static text named by what it says.
class Caption3D : public QAccessibleWidget
{
public:
    explicit Caption3D(QWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override;
};

// A dot-matrix read-out: a label whose text is what it shows.
class LcdLabel : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit LcdLabel(TLCDLabel* label);
    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    void selection(int, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    TLCDLabel* label() const;
};

} // namespace accessible_p
