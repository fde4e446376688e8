/*
 * Tests the per-workstation window registry. A name is registered with a factory that receives the
 * Workstation, and show builds the window on first use, then returns the same one until it is
 * closed. find returns only a live window. A factory that returns null is called again on every
 * show. discardAll destroys windows without running their close handlers, and each Workstation
 * keeps its own windows.
 */
#include <QCloseEvent>
#include <QTest>

#include "shell/ScriptedPrompter.h"
#include "shell/WindowRegistry.h"
#include "shell/Workstation.h"

namespace {

// Counts closeEvent calls through a reference, so a test can tell a real close from discardAll,
// which must run no handler.
class CountingWindow : public QWidget {
public:
    explicit CountingWindow(int& closeHandlers) : closeHandlers_(closeHandlers) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closeHandlers_;
        QWidget::closeEvent(event);
    }

private:
    // Refers to a counter owned by the test, so the window must be destroyed before that counter
    // leaves scope.
    int& closeHandlers_;
};

} // namespace

class WindowRegistryTest : public QObject {
    Q_OBJECT

    ScriptedPrompter prompter_;

private slots:
    void showsEachWindowOnce() {
        Workstation ws(QStringLiteral("/tmp"), prompter_);
        int made = 0;
        int closeHandlers = 0;
        Workstation* handed = nullptr;
        ws.windows().add(QStringLiteral("DurEVEvozevudAviv"), [&](Workstation& w) -> QWidget* {
            handed = &w;
            ++made;
            return new CountingWindow(closeHandlers);
        });
        QVERIFY(ws.windows().has(QStringLiteral("DurEVEvozevudAviv")));
        // Registering builds nothing: find stays null until the first show.
        QVERIFY(!ws.windows().find(QStringLiteral("DurEVEvozevudAviv")));

        QPointer<QWidget> first = ws.windows().show(QStringLiteral("DurEVEvozevudAviv"));
        QVERIFY(first);
        QCOMPARE(handed, &ws);
        QVERIFY(first->isVisible());
        // show names the window after its registry key.
        QCOMPARE(first->objectName(), QStringLiteral("DurEVEvozevudAviv"));
        QCOMPARE(ws.windows().show(QStringLiteral("DurEVEvozevudAviv")), first.data());
        QCOMPARE(ws.windows().find(QStringLiteral("DurEVEvozevudAviv")), first.data());
        QCOMPARE(made, 1);

        // A closed window is gone; showing it again makes a new one.
        first->close();
        // close runs the handler synchronously, but deletion is deferred, hence QTRY_VERIFY
        // waiting on the event loop below.
        QCOMPARE(closeHandlers, 1);
        QTRY_VERIFY(first.isNull());
        QVERIFY(!ws.windows().find(QStringLiteral("DurEVEvozevudAviv")));
        QVERIFY(ws.windows().show(QStringLiteral("DurEVEvozevudAviv")));
        QCOMPARE(made, 2);
        // Destroys the second window while the counter and the captured locals still exist.
        ws.windows().discardAll();
    }

    void unknownAndRefusedWindows() {
        Workstation ws(QStringLiteral("/tmp"), prompter_);
        QVERIFY(!ws.windows().has(QStringLiteral("DOZazor")));
        QCOMPARE(ws.windows().show(QStringLiteral("DOZazor")), nullptr);

        int tries = 0;
        ws.windows().add(QStringLiteral("DOZazor"), [&](Workstation&) -> QWidget* {
            ++tries;
            return nullptr;
        });
        // A null from the factory is not remembered: each show calls it again, as tries reaching 2
        // shows.
        QCOMPARE(ws.windows().show(QStringLiteral("DOZazor")), nullptr);
        QCOMPARE(ws.windows().show(QStringLiteral("DOZazor")), nullptr);
        QCOMPARE(tries, 2);
        QVERIFY(!ws.windows().find(QStringLiteral("DOZazor")));
    }

    void discardAllRunsNoHandlers() {
        Workstation ws(QStringLiteral("/tmp"), prompter_);
        int closeHandlers = 0;
        for (const char* name : {"VERezedIrarUvuz", "VORivodUrer"})
            ws.windows().add(QString::fromLatin1(name),
                             [&](Workstation&) -> QWidget* { return new CountingWindow(closeHandlers); });
        QPointer<QWidget> editor = ws.windows().show(QStringLiteral("VERezedIrarUvuz"));
        QPointer<QWidget> viewer = ws.windows().show(QStringLiteral("VORivodUrer"));
        QVERIFY(editor && viewer);
        // Both windows are destroyed, yet closeHandlers stays 0, so discardAll deletes them
        // without sending close events.
        ws.windows().discardAll();
        QVERIFY(editor.isNull());
        QVERIFY(viewer.isNull());
        QCOMPARE(closeHandlers, 0);
        QVERIFY(!ws.windows().find(QStringLiteral("VORivodUrer")));
    }

    void twoWorkstationsKeepTheirOwnWindows() {
        Workstation first(QStringLiteral("/tmp/a"), prompter_);
        Workstation second(QStringLiteral("/tmp/b"), prompter_);
        for (Workstation* ws : {&first, &second})
            ws->windows().add(QStringLiteral("VORivodUrer"), [](Workstation& w) -> QWidget* {
                auto* window = new QWidget;
                // Each factory receives its own station, so the title reveals which Workstation
                // built the window.
                window->setWindowTitle(w.programFolder());
                return window;
            });
        QWidget* a = first.windows().show(QStringLiteral("VORivodUrer"));
        QWidget* b = second.windows().show(QStringLiteral("VORivodUrer"));
        QVERIFY(a && b && a != b);
        QCOMPARE(a->windowTitle(), QStringLiteral("/tmp/a"));
        QCOMPARE(b->windowTitle(), QStringLiteral("/tmp/b"));
        first.windows().discardAll();
        // Discarding the first station's windows leaves the second station's window alive and
        // registered.
        QCOMPARE(second.windows().find(QStringLiteral("VORivodUrer")), b);
        second.windows().discardAll();
    }
};

QTEST_MAIN(WindowRegistryTest)
#include "tst_windowregistry.moc"
