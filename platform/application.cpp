#include "platform/application.h"

#include "platform/dispatch.h"
#include "platform/form.h"
#include "platform/icon_file.h"
#include "platform/look.h"
#include "platform/x11_window.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTextLayout>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

TApplication *Application = nullptr;

QString TitleFromProgramPath(const QString &path)
{
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
    return name.left(first) + name.mid(first).toLower();
}

QString ErrorBoxText(const std::string &message)
{
    QString text = QString::fromStdString(message);
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        text += QLatin1Char('.');
    return text;
}

QString ShownBoxText(const QString &text)
{
    if (text.size() <= kLongestShownBoxText)
        return text;
    const QChar ellipsis(0x2026);
    qsizetype head = kLongestShownBoxText / 2;
    qsizetype tail = kLongestShownBoxText - head - 1;
    // Never half a surrogate pair at either cut.
    if (text.at(head - 1).isHighSurrogate())
        --head;
    if (text.at(text.size() - tail).isLowSurrogate())
        --tail;
    return text.left(head) + ellipsis + text.right(tail);
}

namespace {

// The standard message box, showing its text shortened where it is very long, while its
// accessible text and its copy command (Ctrl+C) give the whole text. A screen reader reads
// the box's text from its label, whose accessible name and text are the whole message: the
// box itself repeats it nowhere, or the reader would say it twice.
class ErrorReportBox : public QMessageBox
{
public:
    ErrorReportBox(const QString &caption, const QString &text, QWidget *owner)
        : QMessageBox(QMessageBox::Critical, caption, QString(), QMessageBox::Ok, owner)
        , text_(text)
    {
        setTextFormat(Qt::PlainText);
        setText(ShownBoxText(text));
        if (auto *label = findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
            label->setAccessibleName(text);
        setWindowModality(Qt::ApplicationModal);
        setEscapeButton(QMessageBox::Ok);
    }

protected:
    // The standard box wraps its text at spaces only, and sizes itself for that: a word
    // wider than its label (a long entry quoted in the message) would run past the label's
    // right edge, cut in the middle of a glyph, with the ellipsis and the tail never seen. Such
    // a text is broken anywhere within the label's width instead, and the box grows to hold
    // every line.
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        FitLongWords();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == label_ && event->type() == QEvent::Paint && brokenAnywhere_) {
            QPainter painter(label_);
            painter.setPen(label_->palette().color(QPalette::WindowText));
            const QRect area = TextArea();
            auto layout = LaidOut(area.width(), QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout->draw(&painter, area.topLeft());
            return true;
        }
        return QMessageBox::eventFilter(watched, event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->matches(QKeySequence::Copy)) {
            // The layout of the standard box's copy, with the whole text.
            const QString rule = QStringLiteral("---------------------------\n");
            QString copied =
                rule + windowTitle() + QLatin1Char('\n') + rule + text_ + QLatin1Char('\n') + rule;
            for (QAbstractButton *button : buttons())
                copied += button->text().remove(QLatin1Char('&')) + QStringLiteral("   ");
            copied += QLatin1Char('\n') + rule;
            QGuiApplication::clipboard()->setText(copied);
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

private:
    // Where the label draws its text: its contents, less the indent on the side it is
    // aligned to.
    QRect TextArea() const
    {
        QRect area = label_->contentsRect();
        const int indent = std::max(0, label_->indent());
        if (label_->alignment() & Qt::AlignLeft)
            area.setLeft(area.left() + indent);
        else if (label_->alignment() & Qt::AlignRight)
            area.setRight(area.right() - indent);
        return area;
    }
    std::unique_ptr<QTextLayout> LaidOut(int width, QTextOption::WrapMode wrap) const
    {
        auto layout = std::make_unique<QTextLayout>(label_->text(), label_->font());
        QTextOption option;
        option.setWrapMode(wrap);
        layout->setTextOption(option);
        layout->beginLayout();
        qreal y = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout->endLayout();
        return layout;
    }
    void FitLongWords()
    {
        label_ = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (label_ == nullptr)
            return;
        layout()->activate();
        const int width = TextArea().width();
        if (brokenAnywhere_ || LaidOut(width, QTextOption::WordWrap)->maximumWidth() <= width) {
            return;
        }
        brokenAnywhere_ = true;
        label_->installEventFilter(this);
        const auto needed = static_cast<int>(std::ceil(
            LaidOut(width, QTextOption::WrapAtWordBoundaryOrAnywhere)->boundingRect().height()));
        const int grow = needed - TextArea().height();
        if (grow > 0) {
            label_->setMinimumHeight(label_->height() + grow);
            setFixedSize(this->width(), height() + grow);
        }
        label_->update();
    }

    QString text_;
    QLabel *label_ = nullptr;
    bool brokenAnywhere_ = false;
};

// SIGTERM and SIGHUP arrive on a socket that the event loop watches, so that the end of the
// session closes the main window from an ordinary handler.
int signalSocket[2] = {-1, -1};

void OnEndSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalSocket[0], &byte, 1);
}

} // namespace

TApplication::TApplication(int argc, char **argv)
{
    Application = this;
    SetFaultSink([this](const std::exception &fault) { HandleException(fault); });
    qtArgv_.push_back(argc > 0 ? argv[0] : const_cast<char *>("brusvena"));
    qtArgv_.push_back(nullptr);
    // Positions and sizes are screen pixels on every screen.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qt_ = std::make_unique<QApplication>(qtArgc_, qtArgv_.data());
    QApplication::setQuitOnLastWindowClosed(false);
    LoadPlatformTranslations();
    ApplyClassicLook();
    title_ = TitleFromProgramPath(QCoreApplication::applicationFilePath());
    if (title_.isEmpty()) {
        // Qt names an application with an empty name after argv[0], and fills every empty
        // window title with that name: the empty title stays empty only with no name there.
        static char noName[] = "";
        qtArgv_[0] = noName;
    }
    QApplication::setApplicationName(title_);
    // Window captions stand as they are, without the program name that Qt would append.
    QApplication::setApplicationDisplayName(QString());
    QApplication::setWindowIcon(IconFromFile(QStringLiteral(":/icons/mainicon.ico")));
    qt_->installEventFilter(this);
    WatchSessionEnd();
}

TApplication::~TApplication()
{
    DestroyForms();
    destructionWatch_.reset();
    qt_->removeEventFilter(this);
    qt_.reset();
    if (Application == this) {
        SetFaultSink(nullptr);
        Application = nullptr;
    }
}

void TApplication::LoadPlatformTranslations()
{
    // Qt's own texts that reach the user (the text fields' context menus, the buttons of its
    // boxes) in the user's interface language, from Qt's translations where they are
    // installed; English otherwise. The program's fault messages are no texts of Qt's.
    auto *translator = new QTranslator(qt_.get());
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void TApplication::AddForm(TForm *form)
{
    form->SetOwner(this);
    forms_.push_back(form);
}

void TApplication::FormClosed(TForm &form)
{
    if (&form == MainForm())
        Terminate();
    else
        form.hide();
}

void TApplication::Run()
{
    if (TForm *main = MainForm())
        main->ShowAtStart();
    if (!terminated_)
        QApplication::exec();
    terminated_ = true;
}

void TApplication::Terminate()
{
    QTimer::singleShot(0, qt_.get(), [this] {
        terminated_ = true;
        QCoreApplication::exit(0);
    });
}

void TApplication::DestroyForms()
{
    for (TForm *form : forms_)
        form->hide();
    while (!forms_.empty()) {
        TForm *form = forms_.back();
        forms_.pop_back();
        delete form;
    }
}

void TApplication::HandleException(const std::exception &fault)
{
    if (dynamic_cast<const EAbort *>(&fault) != nullptr)
        return;
    ShowException(fault);
}

std::string TApplication::FaultMessage(const std::exception &fault) const
{
    if (ReadFaultMessage) {
        if (std::optional<std::string> message = ReadFaultMessage(fault))
            return std::move(*message);
    }
    if (dynamic_cast<const std::bad_alloc *>(&fault) != nullptr)
        return kOutOfMemoryMessage;
    return fault.what();
}

void TApplication::ShowException(const std::exception &fault)
{
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    QPointer<QWidget> active = QApplication::activeWindow();
    QPointer<QWidget> focus = QApplication::focusWidget();

    ErrorReportBox box(title_.left(255), ErrorBoxText(FaultMessage(fault)), active);
    box.exec();

    if (active) {
        active->activateWindow();
        if (focus)
            focus->setFocus(Qt::OtherFocusReason);
    }
}

bool TApplication::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qt_.get() && event->type() == QEvent::LocaleChange && OnSettingsChange)
        Dispatch(OnSettingsChange);
    return QObject::eventFilter(watched, event);
}

void TApplication::WatchSessionEnd()
{
    // The main window destroyed from outside, by another X client: the program ends as on a
    // close request.
    destructionWatch_.reset(WatchWindowDestruction([this](WId window) {
        TForm *main = MainForm();
        if (main != nullptr && window != 0 && main->internalWinId() == window)
            Dispatch([main] { main->Close(); });
    }));
    // Logging off: consent without a question.
    QObject::connect(qt_.get(), &QGuiApplication::commitDataRequest, qt_.get(),
                     [](QSessionManager &) {});
    if (signalSocket[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSocket) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalSocket[1], QSocketNotifier::Read, qt_.get());
    QObject::connect(notifier, &QSocketNotifier::activated, qt_.get(), [this] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(signalSocket[1], &byte, 1);
        if (TForm *main = MainForm())
            Dispatch([main] { main->Close(); });
        else
            Terminate();
    });
    struct sigaction action = {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}
