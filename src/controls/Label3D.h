#pragma once

#include <QString>
#include <QWidget>

// A caption pressed into the panel: the text in the shadow colour over a highlight copy one pixel
// right and down, on a transparent background. It sizes itself to its text.
class TLabel3D : public QWidget
{
    Q_OBJECT

public:
    explicit TLabel3D(const QString& caption, QWidget* parent = nullptr);

    QString Caption() const { return FCaption; }
    void setCaption(const QString& caption);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString FCaption;
};
