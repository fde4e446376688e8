#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "shell/HelpTopic.h"
#include "shell/ScriptedPrompter.h"
#include "shell/WindowRegistry.h"
#include "shell/Workstation.h"

class HelpTopicTest : public QObject {
    Q_OBJECT

    ScriptedPrompter prompter_;
    int viewersMade_ = 0;

    void registerViewer(Workstation& ws) {
        ws.windows().add(QStringLiteral("VORivodUrer"), [this](Workstation&) -> QWidget* {
            ++viewersMade_;
            return new QWidget;
        });
    }
    static QByteArray handOff(const QTemporaryDir& dir) {
        QFile file(dir.filePath(QStringLiteral("HelpModuleItem.ini")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private slots:
    void init() {
        prompter_.clear();
        viewersMade_ = 0;
    }

    void writesTheMarkerAndOpensTheViewerOnce() {
        QTemporaryDir dir;
        Workstation ws(dir.path(), prompter_);
        registerViewer(ws);
        HelpTopic::show(ws, QStringLiteral("** Stock Record **"));
        QCOMPARE(handOff(dir), QByteArray("** Stock Record **\r\n"));
        QWidget* viewer = ws.windows().find(QStringLiteral("VORivodUrer"));
        QVERIFY(viewer && viewer->isVisible());

        // While it is open the viewer is only brought forward; the next opening uses the new topic.
        HelpTopic::show(ws, QStringLiteral("** Vendors **"));
        QCOMPARE(handOff(dir), QByteArray("** Vendors **\r\n"));
        QCOMPARE(ws.windows().find(QStringLiteral("VORivodUrer")), viewer);
        QCOMPARE(viewersMade_, 1);
        QCOMPARE(prompter_.messages(), QStringList());
        ws.windows().discardAll();
    }

    void unwritableHandOffIsReported() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("HelpModuleItem.ini")));
        Workstation ws(dir.path(), prompter_);
        registerViewer(ws);
        HelpTopic::show(ws, QStringLiteral("** Vendors **"));
        QCOMPARE(prompter_.messages().size(), 1);
        QVERIFY(prompter_.messages().first().contains(ws.filePath(QStringLiteral("HelpModuleItem.ini"))));
        // The help itself still opens.
        QVERIFY(ws.windows().find(QStringLiteral("VORivodUrer")));
        ws.windows().discardAll();
    }

    void helpLabel() {
        QTemporaryDir dir;
        Workstation ws(dir.path(), prompter_);
        registerViewer(ws);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* label = new HelpLabel(ws, QStringLiteral("** Set Database Lock **"));
        layout->addWidget(label);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Help")), label);
        QCOMPARE(label->text(), QStringLiteral("Help"));
        QVERIFY(label->font().bold());
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));

        QSignalSpy clicked(label, &HelpLabel::clicked);
        QTest::mouseClick(label, Qt::RightButton);
        QCOMPARE(clicked.size(), 0);
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(handOff(dir), QByteArray("** Set Database Lock **\r\n"));
        QVERIFY(ws.windows().find(QStringLiteral("VORivodUrer")));
        ws.windows().discardAll();
    }
};

QTEST_MAIN(HelpTopicTest)
#include "tst_helptopic.moc"
