#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstring>
#include <functional>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include "ReaderFixtures.h"
#include "readers/FFmpegReader.h"
#include "readers/InputInterrupt.h"
#include "readers/LocalInput.h"
#include "readers/QtImageReader.h"

namespace {

QString pathIn(const QString& name)
{
    return ReaderFixtures::instance().folder() + "/" + name;
}

QString fifo(const QString& name)
{
    const QString path = pathIn(name);
    QFile::remove(path);
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

// A listening socket's file; the descriptor stays open for the test process's life.
QString socketFile(const QString& name)
{
    const QString path = pathIn(name);
    QFile::remove(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    EXPECT_LT(size_t(encoded.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    EXPECT_EQ(::listen(fd, 1), 0);
    return path;
}

QString linkTo(const QString& target, const QString& name)
{
    const QString path = pathIn(name);
    QFile::remove(path);
    EXPECT_TRUE(QFile::link(target, path));
    return path;
}

QString regularVideo()
{
    MediaFixtures::VideoSpec fixture;
    fixture.frames = 10;
    fixture.withAudio = false;
    return ReaderFixtures::instance().video("regular.mp4", fixture);
}

} // namespace

// Each of these would hold the opening thread in open() or in an endless read: every reader
// refuses it at once and names it, the same way through a link.
TEST(NotARegularFile, IsRefusedBeforeOpeningNamingTheFile)
{
    struct Case {
        const char* name;
        std::function<QString()> file;
    };
    const Case cases[] = {
        {"FIFO named .mp4", [] { return fifo("pipe.mp4"); }},
        {"FIFO named .png", [] { return fifo("pipe.png"); }},
        {"character device", [] { return QStringLiteral("/dev/zero"); }},
        {"socket", [] { return socketFile("socket.mp4"); }},
        {"link to a FIFO", [] { return linkTo(fifo("linked-pipe.mp4"), "link-to-pipe.mp4"); }},
        {"folder", [] {
             const QString path = pathIn("folder.mp4");
             QDir().mkpath(path);
             return path;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.file();
        const QString refused = refusedMediaPath(path);
        EXPECT_TRUE(refused.startsWith(path)) << refused.toStdString();
        EXPECT_FALSE(openFailureOf(path).isEmpty());

        AVFormatContext* context = nullptr;
        EXPECT_EQ(openLocalInput(&context, QFile::encodeName(path).constData()), AVERROR(EINVAL));
        EXPECT_EQ(context, nullptr);

        FFmpegReader reader(path, FFmpegReader::ThumbnailMode, 4, 64, 36, Qt::KeepAspectRatio);
        reader.Open();
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_FALSE(reader.GetFrame(1));

        QtImageReader picture(path, 4, 64, 36, Qt::KeepAspectRatio);
        picture.Open();
        EXPECT_FALSE(picture.IsOpen());
    }
}

TEST(NotARegularFile, ALinkToARegularFileStillOpens)
{
    const QString link = linkTo(regularVideo(), "link-to-regular.mp4");
    EXPECT_TRUE(refusedMediaPath(link).isEmpty());
    FFmpegReader reader(link, FFmpegReader::ThumbnailMode, 4, 64, 36, Qt::KeepAspectRatio);
    reader.Open();
    EXPECT_TRUE(reader.IsOpen());
    EXPECT_TRUE(reader.info.has_video);
    EXPECT_TRUE(reader.GetFrame(1));
}

TEST(NotARegularFile, ReasonsForTheUser)
{
    EXPECT_EQ(openFailureOf(pathIn("nothing-here.mp4")), QStringLiteral("the file is missing"));
    EXPECT_EQ(openFailureOf(pathIn("no-folder/clip.mp4")),
              QStringLiteral("the file's folder is missing or cannot be entered"));
    EXPECT_EQ(openFailureOf(fifo("reason.mp4")), QStringLiteral("it is not a regular file (a pipe, device or socket)"));
    const QString note = pathIn("note.mp4");
    QFile file(note);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just a note\n");
    file.close();
    EXPECT_EQ(openFailureOf(note), QStringLiteral("it is not a picture, video or sound the program can read"));
    if (::geteuid() != 0) {
        ASSERT_TRUE(file.setPermissions(QFileDevice::WriteOwner));
        EXPECT_TRUE(openFailureOf(note).startsWith(QStringLiteral("it cannot be opened"))) << openFailureOf(note).toStdString();
    }
}

// A stopped interrupt, or a time limit that has passed, ends the open of a real file with
// FFmpeg's "exit" code; a reset one lets it through.
TEST(NotARegularFile, AnInterruptEndsAnOpenAndAResetOneLetsItThrough)
{
    const QByteArray path = QFile::encodeName(regularVideo());
    InputInterrupt interrupt;
    const AVIOInterruptCB callback = interrupt.callback();
    for (const std::function<void()>& interrupting :
         {std::function<void()>([&] { interrupt.stop(); }), std::function<void()>([&] { interrupt.arm(0); })}) {
        interrupt.reset();
        interrupting();
        AVFormatContext* context = nullptr;
        EXPECT_EQ(openLocalInput(&context, path.constData(), &callback), AVERROR_EXIT);
        EXPECT_EQ(context, nullptr);
    }
    interrupt.reset();
    interrupt.arm(60000);
    AVFormatContext* context = nullptr;
    ASSERT_EQ(openLocalInput(&context, path.constData(), &callback), 0);
    EXPECT_EQ(avformat_find_stream_info(context, nullptr) >= 0, true);
    avformat_close_input(&context);
}

// A thread that opens for a waiting GUI thread takes that thread's limit; other threads wait
// without one, and the mark ends with its scope.
TEST(NotARegularFile, TheGuiLimitReachesOnlyThreadsTheGuiWaitsFor)
{
    InputInterrupt onGui;
    onGui.armOnGuiThread(0);
    EXPECT_TRUE(onGui.interrupted());

    bool plain = true;
    bool inScope = false;
    bool afterScope = true;
    std::thread worker([&] {
        InputInterrupt first;
        first.armOnGuiThread(0);
        plain = first.interrupted();
        {
            InputInterrupt::GuiWaitsScope scope;
            InputInterrupt second;
            second.armOnGuiThread(0);
            inScope = second.interrupted();
        }
        InputInterrupt third;
        third.armOnGuiThread(0);
        afterScope = third.interrupted();
    });
    worker.join();
    EXPECT_FALSE(plain);
    EXPECT_TRUE(inScope);
    EXPECT_FALSE(afterScope);
}
