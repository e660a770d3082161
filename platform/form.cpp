#include "platform/form.h"

#include "platform/dispatch.h"
#include "platform/menu.h"
#include "platform/x11_window.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

namespace {
constexpr int kDesignTextHeight = 13;
}

TForm::TForm()
    : QWidget(nullptr, Qt::Window)
    , client_(new QWidget(this))
{
    client_->setObjectName(QStringLiteral("Client"));
    client_->setAutoFillBackground(true);
    SetBorderStyle(TBorderStyle::Sizeable);
}

TForm::~TForm() = default;

void TForm::SetClientSize(int width, int height)
{
    clientSize_ = QSize(width, height);
    const QSize outer(width, height + MenuHeight());
    if (borderStyle_ == TBorderStyle::Dialog)
        setFixedSize(outer);
    else
        resize(outer);
    LayOut();
}

QSize TForm::ClientSize() const { return client_->size(); }

void TForm::SetBorderStyle(TBorderStyle style)
{
    borderStyle_ = style;
    const QPoint position = pos();
    if (style == TBorderStyle::Dialog) {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    } else {
        setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowCloseButtonHint);
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    move(position);
    if (clientSize_.isValid())
        SetClientSize(clientSize_.width(), clientSize_.height());
}

void TForm::SetColor(const QColor &color)
{
    QPalette palette = client_->palette();
    palette.setColor(QPalette::Window, color);
    client_->setPalette(palette);
}

void TForm::SetMenu(TMainMenu *menu)
{
    menu_ = menu;
    // The menu bar keeps the platform's menu font and colours, whatever the window's own.
    // Every property of them counts as set, or the window's bold font would show through.
    // They are set before the bar joins the window, so that it never lays out its items in
    // the window's font only to lay them out again.
    QFont font = QApplication::font(menu);
    font.setResolveMask(QFont::AllPropertiesResolved);
    menu->setFont(font);
    QPalette palette = QApplication::palette(menu);
    palette.setResolveMask(~QPalette::ResolveMask(0));
    menu->setPalette(palette);
    menu->setParent(this);
    if (clientSize_.isValid())
        SetClientSize(clientSize_.width(), clientSize_.height());
    LayOut();
}

void TForm::SetScaled(bool scaled)
{
    scale_ = 1.0;
    if (!scaled)
        return;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
    const int textHeight = qRound(kDesignTextHeight * dpi / 96.0);
    scale_ = static_cast<double>(textHeight) / kDesignTextHeight;
}

int TForm::Scale(int designPixels) const { return qRound(designPixels * scale_); }

QFont TForm::Scale(const QFont &font) const
{
    QFont scaled = font;
    if (font.pixelSize() > 0)
        scaled.setPixelSize(Scale(font.pixelSize()));
    return scaled;
}

int TForm::MenuHeight() const { return menu_ != nullptr ? menu_->sizeHint().height() : 0; }

void TForm::LayOut()
{
    const int menuHeight = MenuHeight();
    if (menu_ != nullptr)
        menu_->setGeometry(0, 0, width(), menuHeight);
    client_->setGeometry(0, menuHeight, width(), height() - menuHeight);
}

void TForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void TForm::Close()
{
    if (ShownModally()) {
        SetModalResult(mrCancel);
        return;
    }
    if (owner_ != nullptr)
        owner_->FormClosed(*this);
    else
        hide();
}

void TForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A maximise of one axis alone, which Qt's window states do not show, is undone as the
    // window manager sets it.
    if (!shownOnce_)
        oneAxisMaximizeUndo_.reset(UndoOneAxisMaximize(*this));
    shownOnce_ = true;
    // Before the window is mapped, so that the window manager frames it so from the start.
    if (borderStyle_ == TBorderStyle::Dialog)
        AskForCaptionAlone(*this);
}

void TForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // No window of the program has a maximise command; some window managers offer one
    // regardless of the hints. Once the window has been shown, a maximise by the window
    // system is undone at once, back to the normal geometry.
    if (event->type() == QEvent::WindowStateChange && shownOnce_ &&
        (windowState() & Qt::WindowMaximized)) {
        QTimer::singleShot(0, this, [this] {
            if (windowState() & Qt::WindowMaximized)
                setWindowState(windowState() & ~Qt::WindowMaximized);
        });
    }
}

void TForm::closeEvent(QCloseEvent *event)
{
    // A close request of the window system runs the same Close; Qt itself never closes.
    event->ignore();
    Dispatch([this] { Close(); });
}

void TForm::SetModalResult(int result)
{
    modalResult_ = result;
    if (result != mrNone && modalLoop_ != nullptr)
        modalLoop_->quit();
}

int TForm::ShowModal()
{
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    QPointer<QWidget> active = QApplication::activeWindow();
    QPointer<QWidget> focus = QApplication::focusWidget();

    setWindowModality(Qt::ApplicationModal);
    modalResult_ = mrNone;
    show();
    raise();
    activateWindow();

    QEventLoop loop;
    modalLoop_ = &loop;
    if (owner_ == nullptr || !owner_->Terminated())
        loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
    if (modalResult_ == mrNone)
        modalResult_ = mrCancel; // the program is ending

    hide();
    setWindowModality(Qt::NonModal);
    if (active) {
        active->activateWindow();
        if (focus)
            focus->setFocus(Qt::OtherFocusReason);
    }
    return modalResult_;
}

void TForm::DoCreate() { Dispatch(OnCreate); }

void TForm::ShowAtStart()
{
    show();
    raise();
    activateWindow();
}
