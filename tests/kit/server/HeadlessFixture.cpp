/*
 * Gives each test a display server of its own on a headless 1280 x 800 screen, and message logs
 * that stand in for the windows' receivers. ShowWindow ties a new window to a new log, tests drive
 * the screen and read the logs, and Settle marks the point from which a log can be trusted to be
 * complete. The functions at the end read a field and fail the test if it is missing.
 */
#include "HeadlessFixture.h"

#include "headless/HeadlessBackend.h"

namespace {

constexpr uint32 kSettleMark = 'stld';

} // namespace

void HeadlessFixture::SetUp()
{
    fServer = std::make_unique<DisplayServer>(std::make_unique<server::HeadlessBackend>(1280, 800));
    ASSERT_EQ(fServer->InitCheck(), B_OK);
    fScreen = fServer->Headless();
    ASSERT_NE(fScreen, nullptr);
}

void HeadlessFixture::TearDown()
{
    // The server goes first, because its windows still send to the logs stopped below.
    fServer.reset();
    for (MessageLog* log : fLogs)
        log->Stop();
}

uint32 HeadlessFixture::ShowWindow(BRect frame, WindowKind kind, MessageLog** log, const char* title)
{
    MessageLog* newLog = MessageLog::Start(title);
    fLogs.push_back(newLog);
    WindowParams params;
    params.frame = frame;
    params.title = title;
    params.kind = kind;
    params.target = newLog->Messenger();
    const uint32 id = fServer->CreateWindow(params);
    fServer->ShowWindow(id);
    if (log != nullptr)
        *log = newLog;
    return id;
}

void HeadlessFixture::PresentSolid(uint32 id, int32 width, int32 height, uint32 argb)
{
    std::vector<uint32> pixels(size_t(width) * size_t(height), argb);
    fServer->Present(id, reinterpret_cast<const uint8*>(pixels.data()), width, height, width * 4, nullptr, 0);
}

void HeadlessFixture::Settle(MessageLog* log)
{
    // Sync lets the server finish sending, then a mark is posted behind whatever the log has yet
    // to handle. With two marks already logged, the wait is for the one at index 2.
    fServer->Sync();
    const size_t marks = log->Messages(kSettleMark).size();
    BMessage mark(kSettleMark);
    log->PostMessage(&mark);
    ASSERT_TRUE(log->WaitFor(kSettleMark, marks).has_value());
}

BPoint PointOf(const BMessage& message, const char* name)
{
    // A value no test expects, so a missing field cannot pass a later comparison by chance.
    BPoint point(-1e6f, -1e6f);
    EXPECT_EQ(message.FindPoint(name, &point), B_OK) << name;
    return point;
}

int32 Int32Of(const BMessage& message, const char* name)
{
    int32 value = -999999;
    EXPECT_EQ(message.FindInt32(name, &value), B_OK) << name;
    return value;
}

std::string StringOf(const BMessage& message, const char* name)
{
    std::string value;
    EXPECT_EQ(message.FindString(name, &value), B_OK) << name;
    return value;
}

bool BoolOf(const BMessage& message, const char* name)
{
    bool value = false;
    EXPECT_EQ(message.FindBool(name, &value), B_OK) << name;
    return value;
}

float FloatOf(const BMessage& message, const char* name)
{
    float value = -1e6f;
    EXPECT_EQ(message.FindFloat(name, &value), B_OK) << name;
    return value;
}
