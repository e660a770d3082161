// The floor of the calculator's start-up: a bare Qt 6 program of the same widgets, made the
// plain Qt way, that decodes the same background picture. A main window with its menu bar,
// an entry field, 33 push buttons (three with glyphs) over the picture, and two hidden
// windows, each with a text field and a close button, as the program makes them at start-up.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QString Text(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QWidget *InfoWindow(const QString &title, const QString &text)
{
    auto *window = new QWidget;
    window->setWindowTitle(title);
    auto *layout = new QVBoxLayout(window);
    auto *field = new QPlainTextEdit(text);
    field->setReadOnly(true);
    layout->addWidget(field);
    layout->addWidget(new QPushButton(QStringLiteral("закрыть")));
    return window;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget main;
    main.setWindowTitle(QStringLiteral("Брусвена"));
    main.setFixedSize(652, 264);
    auto *bar = new QMenuBar(&main);
    QMenu *file = bar->addMenu(QStringLiteral("Файл"));
    file->addAction(QStringLiteral("закрыть"), &main, &QWidget::close);
    QMenu *edit = bar->addMenu(QStringLiteral("Правка"));
    edit->addAction(QStringLiteral("Копировать"));
    edit->addAction(QStringLiteral("Вставить"));
    QMenu *help = bar->addMenu(QStringLiteral("Помощь"));
    help->addAction(QStringLiteral("Справка"));
    help->addAction(QStringLiteral("О программе"));
    bar->setGeometry(0, 0, 652, 24);

    auto *picture = new QLabel(&main);
    picture->setGeometry(0, 24, 652, 240);
    picture->setPixmap(QPixmap(QStringLiteral(":/background.bmp")));
    auto *entry = new QLineEdit(&main);
    entry->setGeometry(64, 64, 544, 24);
    const char *captions[] = {"1",   "2",   "3",   "4",   "5",   "6",   "7",   "8", "9",
                              "0",   "sin", "cos", "tg",  "ctg", "M1+", "M1-", "+", "-",
                              "=",   "*",   "/",   "C",   "",    "",    ",",   "",  "выход",
                              "MP1", "MC1", "M2+", "MC2", "MP2", "M2-"};
    const char *glyphs[] = {":/square_root.bmp", ":/reciprocal.bmp", ":/power.bmp"};
    int glyph = 0;
    for (int i = 0; i < 33; ++i) {
        auto *key = new QPushButton(QString::fromUtf8(captions[i]), &main);
        key->setGeometry(8 + (i % 11) * 58, 112 + (i / 11) * 48, 49, 41);
        if (captions[i][0] == '\0')
            key->setIcon(QPixmap(QString::fromLatin1(glyphs[glyph++])));
    }
    QWidget *helpWindow = InfoWindow(QStringLiteral("Справка"), Text(QStringLiteral(":/help.txt")));
    QWidget *aboutWindow =
        InfoWindow(QStringLiteral("О программе"), Text(QStringLiteral(":/about.txt")));
    main.show();
    const int code = application.exec();
    delete aboutWindow;
    delete helpWindow;
    return code;
}
