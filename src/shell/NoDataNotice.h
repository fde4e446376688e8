#pragma once

#include <QTextEdit>

// The no-data notice of a record window (`txtNoRecordsEntered`): a borderless, multi-line text
// in large (18 point) bold letters, centred across and down the record fields it lies over
// while the window's table holds no record and nothing is on view. Hidden when created.
class NoDataNotice : public QTextEdit {
    Q_OBJECT
public:
    // The notice as the program states it: three lines, each ended by CR LF.
    static QString text();

    explicit NoDataNotice(QWidget* parent = nullptr);

protected:
    // The notice takes the room of the fields it lies over and never changes the window's size;
    // its letters shrink when that room is too small for them.
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitText();
};
