#pragma once

#include <QMainWindow>

class QAction;
class QLineEdit;
class Workstation;

// The main menu window RAZizi: nothing but a menu bar that opens every window of the
// program, keeps the record windows apart (MenuState) and is the only way to end the program.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Workstation& ws, QWidget* parent = nullptr);

    // Enables each entry whose window can be opened, by the coordinated menu state. Called on
    // every change of the menu state; call it after registering windows late.
    void refreshEntries();

signals:
    // The exit test let the program end: every window is gone and this window is closed.
    void exited();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addEntry(QWidget* menu, const QString& objectName, const QString& caption);
    void chooseVendors();
    void chooseStockWindow(const QString& windowName);
    void showWindow(const QString& windowName);
    void exitProgram();

    Workstation& ws_;
    QLineEdit* txtThisPath_ = nullptr;
    QAction* mnuSuppliers_ = nullptr;
    QAction* mnuDOZazor_ = nullptr;
    QAction* mnuDERevavOvezadazivov_ = nullptr;
    QList<std::pair<QAction*, QString>> windowEntries_; // entries never coordinated, and their windows
    bool exitAllowed_ = false;
};
