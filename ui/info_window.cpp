/*
 * Builds the frame and controls of a fixed dialog from design-pixel sizes, so that windows of this
 * kind differ only in the arguments they pass. SetUpInformationWindow prepares the form, and the
 * Create functions then add a picture, a close button and a text field to its client area,
 * converting sizes through the form's Scale. ResourceLines supplies the text field's content.
 */
#include "ui/info_window.h"

#include "platform/look.h"
#include "ui/captions.h"

#include <QFile>

void SetUpInformationWindow(TForm &form, const QString &name, const QString &caption,
                            QSize designClient, QPoint position)
{
    form.setObjectName(name);
    form.SetCaption(caption);
    form.SetBorderStyle(TBorderStyle::Dialog);
    form.SetScaled(true);
    form.SetColor(Colors::clBtnFace());
    form.setFont(form.Scale(SansSerifFont(11, FontStyle::Regular)));
    form.SetClientSize(form.Scale(designClient.width()), form.Scale(designClient.height()));
    // The position is used as given, unlike the client size, which is scaled.
    form.SetOuterPosition(position.x(), position.y());
}

namespace {
QRect Scaled(const TForm &form, QRect design)
{
    // This QRect constructor takes a width and a height, so the size is scaled, not the right and
    // bottom edges.
    return QRect(form.Scale(design.x()), form.Scale(design.y()), form.Scale(design.width()),
                 form.Scale(design.height()));
}
} // namespace

TImage *CreatePicture(TForm &form, QRect designRect, const QString &resource)
{
    auto *image = new TImage(form.Client());
    image->setObjectName(QStringLiteral("Image1"));
    image->setAccessibleName(Captions::PictureName);
    image->setGeometry(Scaled(form, designRect));
    image->SetPictureFile(resource); // decoded when the window is first shown
    return image;
}

TBitBtn *CreateCloseButton(TForm &form, QRect designRect, const QFont &font, const QColor &color,
                           const QString &description, std::function<void()> onClick)
{
    auto *button = new TBitBtn(form.Client());
    button->setObjectName(QStringLiteral("BitBtn1"));
    button->setAccessibleDescription(description);
    button->setGeometry(Scaled(form, designRect));
    button->setText(Captions::CloseButton);
    button->setFont(form.Scale(font));
    button->SetFontColor(color);
    button->OnClick = std::move(onClick);
    return button;
}

TMemo *CreateTextField(TForm &form, QRect designRect, const QString &resource, const QString &name)
{
    auto *memo = new TMemo(form.Client());
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setAccessibleName(name);
    memo->setGeometry(Scaled(form, designRect));
    memo->SetLines(ResourceLines(resource));
    return memo;
}

QStringList ResourceLines(const QString &path)
{
    QFile file(path);
    // Opened without the Text flag, which would turn CR LF into LF and leave the split below
    // nothing to find.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    // "a\r\nb\r\n" splits into "a", "b" and "", and the last is dropped. An empty file gives one
    // empty string and so ends as no lines.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast(); // the break after the last line
    return lines;
}
