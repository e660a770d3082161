// What the start-up keeps small: one installed family stands in for "MS Sans Serif", and text
// without a font of its own takes the same family, so that no second family is loaded; a
// picture given by its file is decoded only when first shown.
#include "platform/controls.h"
#include "platform/look.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString ExpectedStandIn()
{
    return QFontDatabase::hasFamily(QStringLiteral("Liberation Sans"))
               ? QStringLiteral("Liberation Sans")
               : QStringLiteral("DejaVu Sans");
}

TEST(ClassicLook, OneFamilyStandsInForMsSansSerif)
{
    const QStringList substitutes = QFont::substitutes(QStringLiteral("MS Sans Serif"));
    ASSERT_EQ(substitutes.size(), 1);
    EXPECT_EQ(substitutes[0].compare(ExpectedStandIn(), Qt::CaseInsensitive), 0)
        << qPrintable(substitutes[0]);
    for (const FontStyle style : {FontStyle::Regular, FontStyle::Bold, FontStyle::Italic}) {
        const QFontInfo shown(SansSerifFont(16, style));
        EXPECT_EQ(shown.family(), ExpectedStandIn());
        EXPECT_EQ(shown.bold(), style == FontStyle::Bold);
        EXPECT_EQ(shown.italic(), style == FontStyle::Italic);
    }
}

TEST(ClassicLook, TextWithoutAFontOfItsOwnTakesTheSameFamily)
{
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), ExpectedStandIn());
}

TEST(DeferredPicture, IsDecodedWhenItsWindowIsFirstShown)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("picture.bmp"));
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(file));

    QWidget window;
    window.resize(40, 30);
    auto *picture = new TImage(&window);
    picture->setGeometry(0, 0, 30, 20);
    picture->SetPictureFile(file);
    EXPECT_FALSE(picture->PictureDecoded());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(picture->PictureDecoded());
    EXPECT_EQ(picture->Picture().size(), QSize(30, 20));
    EXPECT_EQ(picture->grab().toImage().pixelColor(5, 5), QColor(Qt::red));
}

TEST(DeferredPicture, IsDecodedWhenAskedForBeforeItIsShown)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("picture.bmp"));
    ASSERT_TRUE(QImage(12, 7, QImage::Format_RGB32).save(file));
    TImage picture(nullptr);
    picture.SetPictureFile(file);
    EXPECT_EQ(picture.Picture().size(), QSize(12, 7));
    EXPECT_TRUE(picture.PictureDecoded());
}

} // namespace
