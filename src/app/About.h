#pragma once

#include <QDialog>

class QLabel;

// The about box: product, notice, description and serial lines, the machine's memory and the
// free system resources.
class TEPAboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TEPAboutDialog(QWidget* parent = nullptr);

    void setProduct(const QString& text);
    void setNotice(const QString& text);
    void setDescription(const QString& text);
    void setSerial(const QString& text);
    void setMemoryKB(quint64 kb);
    void setFreeResources(int percent);

    QString Product() const;
    QString Notice() const;
    QString Description() const;
    QString Serial() const;
    QString MemoryText() const;
    QString ResourcesText() const;

    // Thousands grouped with ",", then " KB".
    static QString MemoryKBText(quint64 kb);

signals:
    void InfoClick(); // the icon was double-clicked

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A notice longer than its two lines pushes the description and the serial down.
    void placeBelowNotice();
    // Lays a caption at the left margin out with its figure right-aligned at right.
    static void layOutFigureLine(QLabel* caption, const QString& captionText, QLabel* figure,
                                 int right);

    QLabel* m_icon;
    QLabel* m_product;
    QLabel* m_notice;
    QLabel* m_description;
    QLabel* m_serial;
    QLabel* m_memoryCaption;
    QLabel* m_memory;
    QLabel* m_resourcesCaption;
    QLabel* m_resources;
};
