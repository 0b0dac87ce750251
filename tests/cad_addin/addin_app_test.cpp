// The add-in in its host: start-up, the toolbar button, document events and sinks, unload, and
// self-registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "addin_app.h"
#include "exports.h"
#include "gear_dialog.h"
#include "recording_host.h"
#include "registration.h"
#include "test_support.h"

namespace tandrel {
namespace {

using test::AddinTest;

// Linear search of the recorded host log for one exact line, for tests that only need to know
// whether a call was made, not the full call order.
bool Contains(const std::vector<std::string>& log, const std::string& line) {
  return std::find(log.begin(), log.end(), line) != log.end();
}

// Each test gets its own recording host. Teardown unloads the add-in before the base teardown, so
// sinks and references do not carry into the next test.
class AddinAppTest : public AddinTest {
 protected:
  void TearDown() override {
    // Tests that already unloaded call this a second time here, so unloading must accept an add-in
    // that is already gone.
    ShutdownAddin();
    AddinTest::TearDown();
  }
  host::RecordingHost app;
};

TEST_F(AddinAppTest, StartUpPutsSaveAsToolbarAndSinksIntoTheHost) {
  // A part (type 1, made active) and a drawing (type 3) exist before start-up, so start-up has to
  // find both by walking the host's document list.
  host::RecordingDocument* part = app.OpenDocument(1, "gear");
  host::RecordingDocument* drawing = app.OpenDocument(3, "sheet");
  app.Activate(part);
  // Drops the setup's own log lines, so expected holds only the calls made by InitUserDLL3.
  app.log.lines.clear();
  EXPECT_EQ(InitUserDLL3(&app), 1);
  // Order of the host calls: read the active document and its type, take the frame object, add the
  // save-as item for that type, build and show the toolbar, then walk FirstDocument/NextDocument,
  // reading each document's type until none is left.
  const std::vector<std::string> expected = {
      "app 8 ActiveDocument -> doc1",
      "doc1 92 DocumentType -> 1",
      "app 15 FrameObject",
      "app 28 AddFileSaveAsItem \"Tandrel@SaveAsCB\" \"xampl\\nTandrel save (*.xampl)\" 1",
      "app 137 AddToolbar \"Tandrel\" \"-渐开线齿轮-      \" 48x15 66x22 -1 15",
      "app 70 AddToolbarCommand \"Tandrel\" 1 0 \"ToolbarCB0@updateButton,按钮\\n-渐开线齿轮-\"",
      "app 71 ShowToolbar \"Tandrel\" 1",
      "app 104 FirstDocument -> doc1",
      "doc1 92 DocumentType -> 1",
      "doc1 572 NextDocument -> doc2",
      "doc2 92 DocumentType -> 3",
      "doc2 572 NextDocument -> none",
  };
  EXPECT_EQ(app.log.lines, expected);
  // frame_objects_out counts frame objects handed out and not yet released; 0 shows start-up does
  // not keep one.
  EXPECT_EQ(app.frame_objects_out, 0) << "the frame object is released at once";
  EXPECT_EQ(app.events.count(), 1u);
  EXPECT_EQ(part->events.count(), 1u) << "a part gets a sink";
  EXPECT_EQ(drawing->events.count(), 0u) << "a drawing gets none";
  // One sink on the application and one on the part; the drawing adds none.
  EXPECT_EQ(TheAddinApp()->sinks.size(), 2u);

  // A second start-up changes nothing.
  app.log.lines.clear();
  // Already started: it returns 0 and makes no host call, so neither the toolbar nor the sinks are
  // added twice.
  EXPECT_EQ(InitUserDLL3(&app), 0);
  EXPECT_TRUE(app.log.lines.empty());
}

TEST_F(AddinAppTest, AFailedToolbarIsNotFilled) {
  // The host refuses the toolbar. Start-up still returns 1, but it skips ShowToolbar and leaves
  // toolbar_id at 0.
  app.toolbar_result = E_FAIL;
  EXPECT_EQ(InitUserDLL3(&app), 1);
  EXPECT_FALSE(Contains(app.log.lines, "app 71 ShowToolbar \"Tandrel\" 1"));
  EXPECT_EQ(TheAddinApp()->toolbar_id, 0);
  ShutdownAddin();
  // With toolbar_id 0, unload makes no "app 73" call, the RemoveToolbar line seen in the unload
  // test.
  for (const std::string& line : app.log.lines) EXPECT_EQ(line.find("app 73"), std::string::npos);
}

TEST_F(AddinAppTest, ButtonWithoutDocumentShowsTheHostMessage) {
  InitUserDLL3(&app);
  // With no document open, button 0 shows the host's message instead of the dialog.
  ToolbarCB0();
  ASSERT_EQ(app.messages.size(), 1u);
  EXPECT_EQ(app.messages[0], u"    请打开文档!           ");
  ToolbarCB1();
  ToolbarCB2();
  EXPECT_EQ(app.messages[1], u"Button 1 Pressed");
  EXPECT_EQ(app.messages[2], u"Button 2 Pressed");
  // updateButton returns 1 even without a document, and the save-as and menu callbacks add no
  // message, leaving three.
  EXPECT_EQ(updateButton(), 1);
  SaveAsCB();
  MenuItemCB();
  EXPECT_EQ(app.messages.size(), 3u);
}

TEST_F(AddinAppTest, DocumentEventsAttachOneSinkPerPartAndRegisterSaveAsOncePerType) {
  InitUserDLL3(&app);
  AddinApp& addin = *TheAddinApp();
  // Assemblies and a drawing opened after start-up get no sink. Each of their types still gets the
  // save-as item once, even with two assemblies open.
  host::RecordingDocument* a = app.OpenDocument(2, "assembly");
  app.OpenDocument(2, "assembly 2");
  host::RecordingDocument* d = app.OpenDocument(3, "drawing");
  EXPECT_EQ(a->events.count() + d->events.count(), 0u);
  EXPECT_EQ(addin.sinks.size(), 1u) << "the application's sink only";
  EXPECT_EQ(std::count_if(app.save_as_items.begin(), app.save_as_items.end(), [](auto& i) { return i.type == 2; }), 1);
  EXPECT_EQ(std::count_if(app.save_as_items.begin(), app.save_as_items.end(), [](auto& i) { return i.type == 3; }), 1);

  // Open and new-document events for parts, seen by the application's sink, each attach one part
  // sink.
  host::RecordingDocument* opened = app.OpenDocument(1, "opened part");  // event 1
  host::RecordingDocument* created = app.NewDocument(1);                 // event 2
  EXPECT_EQ(opened->events.count(), 1u);
  EXPECT_EQ(created->events.count(), 1u);
  app.Activate(opened);
  // Firing the open event again for a part that already has a sink must not attach a second one.
  app.events.Fire(1, DispParams{{Variant::String(u"opened part")}});  // opened again
  EXPECT_EQ(opened->events.count(), 1u) << "a part that has a sink gets no second";
  EXPECT_EQ(addin.sinks.size(), 3u);

  // Closing the part destroys its sink: the sink disconnects, leaves sinks and drops its
  // reference, so refs falls to 0.
  app.CloseDocument(opened);
  EXPECT_EQ(opened->events.count(), 0u);
  EXPECT_EQ(addin.sinks.size(), 2u);
  EXPECT_EQ(opened->refs(), 0u) << "the closed part's sink let go of it";
}

TEST_F(AddinAppTest, PartSinksUseTheirStorageStream) {
  host::RecordingDocument* part = app.OpenDocument(1, "gear");
  InitUserDLL3(&app);
  app.log.lines.clear();
  // With nothing saved, the sink asks for its stream with 0, gets none, and so issues no
  // ReleaseStorageStream.
  app.LoadDocument(part);  // nothing stored yet: the stream does not open
  app.SaveDocument(part);
  // This load logs only the host line, because a sink reads its stream at most once, even now that
  // the stream exists.
  app.LoadDocument(part);  // a sink loads once
  const std::vector<std::string> expected = {
      "host loads doc1",
      "doc1 263 OpenStorageStream \"TandrelPart\" 0",
      "host saves doc1",
      "doc1 263 OpenStorageStream \"TandrelPart\" 1",
      "doc1 354 ReleaseStorageStream \"TandrelPart\"",
      "host loads doc1",
  };
  EXPECT_EQ(app.log.lines, expected);
  EXPECT_TRUE(part->streams.count(u"TandrelPart"));
}

TEST_F(AddinAppTest, UnloadTakesEverythingOutAndReleasesEveryReference) {
  host::RecordingDocument* part = app.OpenDocument(1, "gear");
  InitUserDLL3(&app);
  app.OpenDocument(3, "drawing");
  app.log.lines.clear();
  // Unload removes the menu and save-as item for each registered document type (1, then 3), then
  // the toolbar. It then drops every sink and reference and clears TheAddinApp.
  ShutdownAddin();
  const std::vector<std::string> expected = {
      "app 62 RemoveMenu 1 \"Tandrel &App\" \"(null)\"",
      "app 64 RemoveFileSaveAsItem \"Tandrel@SaveAsCB\" \"xampl\\nExample save (*.xampl)\" 1",
      "app 62 RemoveMenu 3 \"Tandrel &App\" \"(null)\"",
      "app 64 RemoveFileSaveAsItem \"Tandrel@SaveAsCB\" \"xampl\\nExample save (*.xampl)\" 3",
      "app 73 RemoveToolbar \"Tandrel\" 1",
  };
  EXPECT_EQ(app.log.lines, expected);
  EXPECT_EQ(TheAddinApp(), nullptr);
  EXPECT_EQ(app.events.count(), 0u);
  EXPECT_EQ(part->events.count(), 0u);
  EXPECT_EQ(app.refs(), 0u);
  EXPECT_EQ(part->refs(), 0u);
  EXPECT_TRUE(app.toolbars.empty());
}

TEST_F(AddinAppTest, HostGoingAwayEndsTheApplicationSinkAndLaterUnloadCallsNothing) {
  InitUserDLL3(&app);
  // The host's own shutdown ends the application sink and clears AddinHost. After that, button 0
  // and unload make no host calls at all.
  app.Shutdown();
  EXPECT_EQ(app.events.count(), 0u);
  EXPECT_EQ(AddinHost(), nullptr);
  app.log.lines.clear();
  ToolbarCB0();
  ShutdownAddin();
  EXPECT_TRUE(app.log.lines.empty());
}

TEST_F(AddinAppTest, SinksAreCreatedByClassName) {
  // A null host is enough, since only creating sinks by class name is exercised.
  AddinApp addin(nullptr);
  HostEventSink* part = CreateSinkByName("swPartEvents", addin);
  ASSERT_NE(part, nullptr);
  EXPECT_STREQ(part->RuntimeClassName(), "swPartEvents");
  // Only a class name the add-in knows makes a sink; swAssemblyEvents gives null and leaves sinks
  // unchanged.
  EXPECT_EQ(CreateSinkByName("swAssemblyEvents", addin), nullptr);
  EXPECT_EQ(addin.sinks.size(), 1u);
  // Destroy takes the sink out of its owner's sinks list.
  part->Destroy();
  EXPECT_TRUE(addin.sinks.empty());
}

using RegistrationTest = AddinTest;

// Returns a marker text when the key or its default value is missing. size comes back in bytes, so
// halving it gives code units, and a stored terminator stays in the result.
std::u16string DefaultValue(registry::Hive hive, const std::u16string& key) {
  registry::Key k;
  if (registry::OpenKey(hive, key, k) != registry::kSuccess) return u"(no key)";
  char16_t buffer[400] = {};
  // The size passed in is the buffer's capacity in bytes, 800 for 400 code units.
  uint32_t size = sizeof buffer, type = 0;
  if (registry::QueryValue(k, u"", &type, buffer, &size) != registry::kSuccess) return u"(no value)";
  return std::u16string(buffer, size / 2);
}

TEST_F(RegistrationTest, RegisterWritesTheFourEntriesAndUnregisterRemovesThem) {
  using registry::Hive;
  const std::u16string clsid = u"{418e427b-5934-492d-90ab-0a654b6e82fa}";
  // Writes the application key, its CLSID subkey, the class key and InprocServer32, and also the
  // Install gear setting.
  ASSERT_EQ(DllRegisterServer(), S_OK);
  // 8-bit text with its terminating zero.
  EXPECT_EQ(DefaultValue(Hive::LocalMachine, u"SOFTWARE\\SolidWorks\\Applications\\Tandrel"), clsid + u'\0');
  EXPECT_EQ(DefaultValue(Hive::LocalMachine, u"SOFTWARE\\SolidWorks\\Applications\\Tandrel\\CLSID"), clsid + u'\0');
  EXPECT_EQ(DefaultValue(Hive::ClassesRoot, u"CLSID\\" + clsid), std::u16string(u"Tandrel") + u'\0');
  const std::u16string path = DefaultValue(Hive::ClassesRoot, u"CLSID\\" + clsid + u"\\InprocServer32");
  EXPECT_EQ(path, registry::FromUtf8(LibraryPath()) + u'\0');
  // The server path is the library's absolute path, hence the leading slash.
  EXPECT_EQ(path[0], u'/');
  // The folder the plug-in is installed in, beside the gear settings, for Help.
  const std::string folder = std::filesystem::path(LibraryPath()).parent_path().string();
  // Install holds the library's parent folder, where Help looks for its file.
  EXPECT_EQ(ReadGearSetting(u"Install"), registry::FromUtf8(folder));

  // A user setting written before unregistering survives it; of the gear settings, only Install is
  // removed.
  WriteGearSetting(u"z", u"24");  // a setting of the user's
  EXPECT_EQ(DllUnregisterServer(), 0);
  EXPECT_TRUE(ReadGearSetting(u"Install").empty());
  EXPECT_EQ(ReadGearSetting(u"z"), u"24");
  EXPECT_EQ(DefaultValue(Hive::LocalMachine, u"SOFTWARE\\SolidWorks\\Applications\\Tandrel"), u"(no key)");
  EXPECT_EQ(DefaultValue(Hive::ClassesRoot, u"CLSID\\" + clsid), u"(no key)");
  // Returns 1 this time because every key is already gone.
  EXPECT_EQ(DllUnregisterServer(), 1) << "nothing left to delete";
}

// The class entry and the install folder hold the library's path as the system spells it, its bytes:
// UTF-8 read back as the same characters, and each byte that is no part of a UTF-8 character (a name
// made on a Latin-1 system, an overlong form, a surrogate, beyond U+10FFFF) as a code unit no text
// holds (U+DC80 to U+DCFF), so that the path read back names the same file.
TEST_F(RegistrationTest, APathIsRegisteredAsItsBytes) {
  const std::u16string clsid = u"CLSID\\{418e427b-5934-492d-90ab-0a654b6e82fa}\\InprocServer32";
  const struct {
    std::string path;
    std::u16string registered, folder;
  } cases[] = {
      {"/opt/\xC3\xA9 \xE4\xB8\xAD/lib\xF0\x9F\x94\xA7.so", u"/opt/é 中/lib\U0001F527.so", u"/opt/é 中"},
      {"/opt/\xE9/x/libTandrel.so", u"/opt/\xDCE9/x/libTandrel.so", u"/opt/\xDCE9/x"},
      {"/opt/\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80/lib.so",
       u"/opt/\xDCC0\xDCAF\xDCED\xDCA0\xDC80\xDCF4\xDC90\xDC80\xDC80/lib.so",
       u"/opt/\xDCC0\xDCAF\xDCED\xDCA0\xDC80\xDCF4\xDC90\xDC80\xDC80"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(RegisterServer(c.path), S_OK) << c.path;
    const std::u16string registered = DefaultValue(registry::Hive::ClassesRoot, clsid);
    EXPECT_EQ(registered, c.registered + u'\0') << c.path;
    // Converting back without the terminator must give the original bytes. For example, the lone
    // byte 0xE9 registered as U+DCE9 converts back to 0xE9, so the path names the same file.
    EXPECT_EQ(ToUtf8(registered.substr(0, registered.size() - 1)), c.path);
    EXPECT_EQ(ReadGearSetting(u"Install"), c.folder) << c.path;
    EXPECT_EQ(ToUtf8(ReadGearSetting(u"Install")), std::filesystem::path(c.path).parent_path().string());
  }
}

TEST_F(RegistrationTest, UnregisterAfterAPartialRegistrationReportsFailure) {
  // Only the CLSID subkey exists. Unregister still removes the whole application key but returns
  // 1, because the other entries were missing.
  registry::Key key;
  ASSERT_EQ(registry::CreateKey(registry::Hive::LocalMachine, u"SOFTWARE\\SolidWorks\\Applications\\Tandrel\\CLSID",
                                key),
            registry::kSuccess);
  EXPECT_EQ(DllUnregisterServer(), 1);
  EXPECT_EQ(DefaultValue(registry::Hive::LocalMachine, u"SOFTWARE\\SolidWorks\\Applications\\Tandrel"), u"(no key)");
}

TEST_F(RegistrationTest, AFailedRegistrationIsUndone) {
  // The class registration cannot be written: a file stands where its hive's folder would be.
  std::filesystem::create_directories(root);
  // A plain file where the class hive folder belongs makes writing the class key fail.
  // Registration then returns SELFREG_E_CLASS and leaves no application key behind.
  std::ofstream(root / "HKEY_CLASSES_ROOT") << "in the way";
  EXPECT_EQ(DllRegisterServer(), SELFREG_E_CLASS);
  EXPECT_EQ(DefaultValue(registry::Hive::LocalMachine, u"SOFTWARE\\SolidWorks\\Applications\\Tandrel"), u"(no key)");
}

}  // namespace
}  // namespace tandrel
