#pragma once

#include <QLabel>

// A one-line label of plain text whose size never depends on the text it shows: it asks for
// room for `widthInChars` average characters, and a text longer than the room it gets is cut
// with "…", the whole text then showing in its tool tip. text() is always the whole text, so a
// window's layout keeps its size whatever data the label shows.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(int widthInChars, QWidget* parent = nullptr);

    // The text as the label shows it at its present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect textRoom() const;

    int widthInChars_;
};
