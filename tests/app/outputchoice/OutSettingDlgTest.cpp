/*
 * Tests the encoder settings dialog against the shipped mp4 profile 1003 and a hand-built profile.
 * setFormatInfo fills eight combo boxes from the profile's video and audio entries; choosing a key
 * (encoder, resolution, channels) refills the dependent lists from the matching entry, the quality
 * radios pick bit rates from the entry's lw, mi and hi texts, and OK turns the choices into an
 * MEncodeResult the caller then owns. setEncodeResult selects stored values back in the lists,
 * Default restores changed keys, and Cancel leaves no result.
 */
#include <QComboBox>
#include <QDialogButtonBox>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <memory>

#include "OutputChoiceFixture.h"
#include "export/MFormatInfo.h"
#include "export/MOutSettingDlg.h"
#include "project/MEncodeResult.h"

namespace {

// Collects the item texts in order so whole lists can be compared.
QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// The tests read this profile's entries to learn what the dialog should show.
MFormatInfo* mp4Profile()
{
    return findFormatInfo(0, QStringLiteral("1003"));
}

// A dialog on a profile, shown as the output page shows it.
class SettingsDialog : public OutputChoiceTest {
protected:
    // reset deletes any dialog a previous open made, so a test may open twice, each time on a
    // fresh dialog.
    void open(MFormatInfo* profile)
    {
        dialog.reset(new MOutSettingDlg(nullptr));
        dialog->setFormatInfo(profile);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), 30000));
    }
    // Clicks OK through the button box, since the dialog's own okButton stays hidden.
    void clickOk() { QTest::mouseClick(dialog->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton); }

    std::unique_ptr<MOutSettingDlg> dialog;
};

// A profile whose only video entry offers a high bit rate that is no item of its list.
struct OddProfile {
    // Builds one libx264 entry at 640*480 and makes it current, so the dialog starts on it with
    // 1000 kbps and 25 fps.
    OddProfile()
    {
        profile.videoList->enabled = true;
        profile.videoList->defEncoder = QStringLiteral("libx264");
        profile.videoList->defResolution = QStringLiteral("640*480");
        auto* entry = new VideoEncParam;
        entry->encoder = QStringLiteral("libx264");
        entry->resolution = QStringLiteral("640*480");
        entry->defVideoBitrate = QStringLiteral("1000 kbps");
        entry->defFrameRate = QStringLiteral("25 fps");
        // Empty pieces between the semicolons give no item: the dialog lists three rates.
        entry->bitrateList = QStringLiteral("500 kbps;;1000 kbps;2000 kbps;");
        entry->frameRateList = QStringLiteral("25 fps;30 fps");
        entry->lw = QStringLiteral("500 kbps");
        entry->mi = QStringLiteral("1000 kbps");
        // Two spaces, so this text matches none of the listed rates.
        entry->hi = QStringLiteral("2000  kbps");
        profile.videoList->entries << entry;
        profile.videoList->current = entry;
        profile.format = QStringLiteral(".mp4");
    }
    MFormatInfo profile;
};

} // namespace


TEST_F(SettingsDialog, BuildsTheFixedSizeToolDialogWithItsOwnButtonsAndDisabledLists)
{
    // Without a profile every list is disabled and not editable, so values can only be chosen from
    // items.
    MOutSettingDlg bare(nullptr);
    EXPECT_EQ(bare.size(), QSize(600, 560));
    EXPECT_EQ(bare.windowTitle(), QStringLiteral("Settings"));
    EXPECT_TRUE(bare.windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(bare.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(bare.okButton()->isVisible());
    EXPECT_TRUE(bare.betterRadio()->isChecked());
    EXPECT_EQ(bare.buttons()->styleSheet(),
              QStringLiteral("QDialogButtonBox QPushButton{min-height:25px;max-height:25px;}"));
    for (QComboBox* box : {bare.videoEncoderList(), bare.resolutionList(), bare.frameRateList(),
                           bare.videoBitrateList(), bare.audioEncoderList(), bare.channelList(),
                           bare.sampleRateList(), bare.audioBitrateList()}) {
        EXPECT_FALSE(box->isEnabled());
        EXPECT_FALSE(box->isEditable());
        EXPECT_EQ(box->width(), 200);
        // Each list shows its items in a QListView popup.
        EXPECT_TRUE(qobject_cast<QListView*>(box->view()));
    }
    // No result exists until OK is clicked.
    EXPECT_EQ(bare.encodeResult(), nullptr);
}

TEST_F(SettingsDialog, ShowsTheMp4ProfilesListsWithItsDefaultsSelected)
{
    open(mp4Profile());
    EXPECT_EQ(itemsOf(dialog->videoEncoderList()), QStringList({"mpeg4", "libx264"}));
    EXPECT_EQ(dialog->videoEncoderList()->currentText(), "libx264");
    // The libx264 entry's defaults pick the resolution, bit rate and frame rate.
    EXPECT_EQ(dialog->resolutionList()->count(), 10);
    EXPECT_EQ(dialog->resolutionList()->currentText(), "1280*720");
    EXPECT_EQ(dialog->videoBitrateList()->currentText(), "4000 kbps");
    EXPECT_EQ(dialog->frameRateList()->currentText(), "30 fps");
    EXPECT_EQ(itemsOf(dialog->audioEncoderList()), QStringList({"aac"}));
    EXPECT_EQ(itemsOf(dialog->channelList()), QStringList({"2", "6"}));
    EXPECT_EQ(dialog->channelList()->currentText(), "2");
    EXPECT_EQ(dialog->sampleRateList()->currentText(), "44100 Hz");
    EXPECT_EQ(dialog->audioBitrateList()->currentText(), "256 kbps");
    // On a profile the bit rate list is enabled, unlike the bare dialog's lists.
    EXPECT_TRUE(dialog->videoBitrateList()->isEnabled());
}

TEST_F(SettingsDialog, ChoosingAKeyRefillsTheDependentListsFromTheMatchingEntry)
{
    open(mp4Profile());
    chooseInPopup(dialog->videoEncoderList(), "mpeg4");
    // Entry five of the profile is the mpeg4 entry at the current resolution 1280*720, as the two
    // asserts check.
    const VideoEncParam* mpeg4 = mp4Profile()->videoList->entries.at(5);
    ASSERT_EQ(mpeg4->encoder, "mpeg4");
    ASSERT_EQ(mpeg4->resolution, "1280*720");
    // Split with SkipEmptyParts, matching how the dialog drops empty pieces.
    EXPECT_EQ(itemsOf(dialog->videoBitrateList()), mpeg4->bitrateList.split(';', Qt::SkipEmptyParts));
    EXPECT_EQ(dialog->videoBitrateList()->currentText(), mpeg4->defVideoBitrate);
    EXPECT_EQ(dialog->frameRateList()->currentText(), "30 fps");
    // The mpeg4 entry's list holds 11 frame rates.
    EXPECT_EQ(dialog->frameRateList()->count(), 11);

    // No mpeg4 entry at 3840*2160: the profile's first entry (mpeg4 at 320*240) is shown.
    chooseInPopup(dialog->resolutionList(), "3840*2160");
    const VideoEncParam* first = mp4Profile()->videoList->entries.first();
    EXPECT_EQ(itemsOf(dialog->videoBitrateList()), first->bitrateList.split(';', Qt::SkipEmptyParts));
    EXPECT_EQ(dialog->videoBitrateList()->currentText(), first->defVideoBitrate);
    EXPECT_EQ(dialog->frameRateList()->currentText(), first->defFrameRate);

    // Six channels: the six-channel entry's rates.
    chooseInPopup(dialog->channelList(), "6");
    // Entry one of the audio list is the six-channel entry.
    const AudioEncParam* six = mp4Profile()->audioList->entries.at(1);
    EXPECT_EQ(itemsOf(dialog->sampleRateList()), six->sampleRateList.split(';', Qt::SkipEmptyParts));
}

TEST_F(SettingsDialog, QualityButtonsSelectTheEntrysBitRatesAndKeepTheListWhenTheTextIsNoItem)
{
    open(mp4Profile());
    QTest::mouseClick(dialog->bestRadio(), Qt::LeftButton);
    EXPECT_EQ(dialog->videoBitrateList()->currentText(), "6000 kbps");
    QTest::mouseClick(dialog->goodRadio(), Qt::LeftButton);
    EXPECT_EQ(dialog->videoBitrateList()->currentText(), "3000 kbps");
    // "Better" is what the dialog opened with (the entry's default, here not its middle rung).
    QTest::mouseClick(dialog->betterRadio(), Qt::LeftButton);
    EXPECT_EQ(dialog->videoBitrateList()->currentText(), "4000 kbps");
    // The shipped audio entries carry no quality texts: the audio bit rate stays.
    EXPECT_EQ(dialog->audioBitrateList()->currentText(), "256 kbps");

    OddProfile odd;
    open(&odd.profile);
    EXPECT_EQ(itemsOf(dialog->videoBitrateList()), QStringList({"500 kbps", "1000 kbps", "2000 kbps"}));
    // Best wants the odd entry's hi text, which matches no item, so the bit rate stays at the
    // default 1000 kbps.
    QTest::mouseClick(dialog->bestRadio(), Qt::LeftButton);
    EXPECT_EQ(dialog->videoBitrateList()->currentText(), "1000 kbps");
    QTest::mouseClick(dialog->goodRadio(), Qt::LeftButton);
    // Good takes the entry's lw text.
    EXPECT_EQ(dialog->videoBitrateList()->currentText(), "500 kbps");
}

TEST_F(SettingsDialog, OkWithoutChangeGivesTheQualityOneResult)
{
    // The profile's own quality-one record, which OK with the untouched defaults must match field
    // by field.
    const std::unique_ptr<MEncodeResult> expected(mp4Profile()->toEncodeResult(1));
    open(mp4Profile());
    dialog->setEncodeResult(expected.get());
    clickOk();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    const MEncodeResult* result = dialog->encodeResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->videoCodec, expected->videoCodec);
    EXPECT_EQ(result->resolution, expected->resolution);
    EXPECT_DOUBLE_EQ(result->frameRate, expected->frameRate);
    EXPECT_EQ(result->videoBitrate, expected->videoBitrate);
    EXPECT_EQ(result->audioCodec, expected->audioCodec);
    EXPECT_EQ(result->channels, expected->channels);
    EXPECT_EQ(result->sampleRate, expected->sampleRate);
    EXPECT_EQ(result->audioBitrate, expected->audioBitrate);
    EXPECT_EQ(result->extension, ".mp4");
    EXPECT_EQ(result->muxer, expected->muxer);
    EXPECT_EQ(result->profileId, "1003");
    EXPECT_TRUE(result->outputPath.isEmpty());
    // The dialog fills no output path and leaves the output type at -1.
    EXPECT_EQ(result->outputType, -1);
    // The caller owns the result.
    delete result;
}

TEST_F(SettingsDialog, StoredParametersComeBackInTheListsAndOut)
{
    MEncodeResult stored;
    stored.videoCodec = "libx264";
    stored.resolution = "640*480";
    stored.frameRate = 25;
    stored.videoBitrate = 1500;
    stored.audioCodec = "aac";
    stored.channels = 6;
    stored.sampleRate = 48000;
    stored.audioBitrate = 192;
    open(mp4Profile());
    dialog->setEncodeResult(&stored);
    // Stored numbers come back as item texts with their units: 25 fps, 1500 kbps, 48000 Hz.
    EXPECT_EQ(dialog->resolutionList()->currentText(), "640*480");
    EXPECT_EQ(dialog->frameRateList()->currentText(), "25 fps");
    EXPECT_EQ(dialog->videoBitrateList()->currentText(), "1500 kbps");
    EXPECT_EQ(dialog->channelList()->currentText(), "6");
    EXPECT_EQ(dialog->sampleRateList()->currentText(), "48000 Hz");
    EXPECT_EQ(dialog->audioBitrateList()->currentText(), "192 kbps");

    clickOk();
    const std::unique_ptr<MEncodeResult> result(dialog->encodeResult());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resolution, "640*480");
    EXPECT_DOUBLE_EQ(result->frameRate, 25);
    EXPECT_EQ(result->videoBitrate, 1500);
    EXPECT_EQ(result->channels, 6);
    EXPECT_EQ(result->sampleRate, 48000);
    EXPECT_EQ(result->audioBitrate, 192);

    // A fractional rate is written in its shortest form; values that are no item change nothing.
    open(mp4Profile());
    stored.frameRate = 23.97;
    stored.videoBitrate = 1234;
    stored.resolution = "640*480";
    dialog->setEncodeResult(&stored);
    EXPECT_EQ(dialog->frameRateList()->currentText(), "23.97 fps");
    EXPECT_EQ(dialog->videoBitrateList()->currentText(),
              mp4Profile()->videoList->find("libx264", "640*480")->defVideoBitrate);
    // A null record leaves the lists as they stand.
    dialog->setEncodeResult(nullptr);
    EXPECT_EQ(dialog->frameRateList()->currentText(), "23.97 fps");
}

TEST_F(SettingsDialog, DefaultRestoresChangedKeysButKeepsAChangeOfTheirDependentLists)
{
    open(mp4Profile());
    // A changed dependent list alone survives Default.
    chooseInPopup(dialog->videoBitrateList(), "8000 kbps");
    QTest::mouseClick(dialog->defaultBtn(), Qt::LeftButton);
    EXPECT_EQ(dialog->videoBitrateList()->currentText(), "8000 kbps");

    // Changing the encoder and channels refills their dependent lists; Default then brings back
    // the defaults of both keys and of the lists they fill.
    chooseInPopup(dialog->videoEncoderList(), "mpeg4");
    chooseInPopup(dialog->channelList(), "6");
    QTest::mouseClick(dialog->defaultBtn(), Qt::LeftButton);
    EXPECT_EQ(dialog->videoEncoderList()->currentText(), "libx264");
    EXPECT_EQ(dialog->videoBitrateList()->currentText(), "4000 kbps");
    EXPECT_EQ(dialog->frameRateList()->currentText(), "30 fps");
    EXPECT_EQ(dialog->channelList()->currentText(), "2");
    EXPECT_EQ(dialog->audioBitrateList()->currentText(), "256 kbps");
}

TEST_F(SettingsDialog, ASideWithoutEntriesStaysEmptyButEnabledAndGivesZeros)
{
    OddProfile odd; // video only; its audio side has no entries
    // An enabled side with no entries: its lists stay enabled but hold no items.
    odd.profile.audioList->enabled = true;
    open(&odd.profile);
    EXPECT_TRUE(dialog->audioEncoderList()->isEnabled());
    EXPECT_EQ(dialog->audioEncoderList()->count(), 0);
    EXPECT_EQ(dialog->sampleRateList()->count(), 0);
    clickOk();
    const std::unique_ptr<MEncodeResult> result(dialog->encodeResult());
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->audioCodec.isEmpty());
    EXPECT_EQ(result->channels, 0);
    EXPECT_EQ(result->sampleRate, 0);
    EXPECT_EQ(result->audioBitrate, 0);
    // The video side still gives its default, 1000 kbps, as a number.
    EXPECT_EQ(result->videoBitrate, 1000);
}

TEST_F(SettingsDialog, CancelLeavesNoResult)
{
    open(mp4Profile());
    QTest::mouseClick(dialog->buttons()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(dialog->encodeResult(), nullptr);
    // Cancel also hides the dialog.
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SettingsDialog, QualityButtonsPairTheAudioRatesTheOtherWayRound)
{
    OddProfile odd;
    odd.profile.audioList->enabled = true;
    odd.profile.audioList->defEncoder = QStringLiteral("aac");
    auto* audio = new AudioEncParam;
    audio->encoder = QStringLiteral("aac");
    audio->channel = 2;
    audio->defSampleRate = QStringLiteral("44100 Hz");
    audio->defAudioBitrate = QStringLiteral("128 kbps");
    audio->sampleRateList = QStringLiteral("44100 Hz");
    audio->bitrateList = QStringLiteral("96 kbps;128 kbps;192 kbps");
    audio->lw = QStringLiteral("192 kbps");
    audio->mi = QStringLiteral("128 kbps");
    // Here lw is the highest rate and hi the lowest, the reverse of the video entry's texts.
    audio->hi = QStringLiteral("96 kbps");
    odd.profile.audioList->entries << audio;
    open(&odd.profile);

    // Best gives audio 192 kbps, the lw text, and Good 96 kbps, the hi text, so the audio rungs
    // pair with the buttons opposite to video's.
    const struct {
        QRadioButton* button;
        const char* video;
        const char* audio;
    } cases[] = {
        {dialog->bestRadio(), "1000 kbps", "192 kbps"}, // the odd profile's video hi is no item
        {dialog->goodRadio(), "500 kbps", "96 kbps"},
        {dialog->betterRadio(), "1000 kbps", "128 kbps"},
    };
    for (const auto& c : cases) {
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(dialog->videoBitrateList()->currentText(), c.video) << c.button->text().toStdString();
        EXPECT_EQ(dialog->audioBitrateList()->currentText(), c.audio) << c.button->text().toStdString();
    }
}
