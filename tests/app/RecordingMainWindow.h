#pragma once
// A main window whose questions, file dialogs and later commands are the
// test's: message boxes take their answers from a queue, the file dialog its
// names (none: Cancel), and every operation a later command builds is
// written to the call log. Jobs started through the seam are kept until the
// test runs them.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppModel.h"
#include "app/MainWindow.h"
#include "imagestore/Path.h"
#include "picture/Picture.h"
#include "picture/PictureJobs.h"

class RecordingMainWindow : public MainWindow {
public:
  explicit RecordingMainWindow(AppModel* model, const std::vector<ToolMaker>& tools = programTools())
      : MainWindow(model, programPanes(), tools) {
    setJobSeam([this](PictureJob* job, bool ownThread) { jobs.push_back({std::unique_ptr<PictureJob>(job), ownThread}); });
  }
  ~RecordingMainWindow() override {
    // Jobs never run go before the pictures they name.
    jobs.clear();
  }

  // Runs the jobs started so far on this thread, in order.
  void runJobs() {
    std::vector<StartedJob> started;
    started.swap(jobs);
    for (StartedJob& s : started) s.job.release()->run();
  }

  uint32_t ask(uint32_t number, const char* insert, const IMessageBoxStyle&) override {
    if (behindDialog) behindDialog();
    asked.push_back(number);
    askedInserts.push_back(insert ? insert : "");
    if (answers.empty()) return IMessageBox::cancel;
    const uint32_t answer = answers.front();
    answers.pop_front();
    return answer;
  }
  bool runFileDialog(const IString& initialName, bool saveAs, IString& chosen) override {
    if (behindDialog) behindDialog();
    dialogs.push_back({initialName.c_str(), saveAs});
    if (dialogNames.empty() || !dialogNames.front()) {
      if (!dialogNames.empty()) dialogNames.pop_front();
      return false;
    }
    chosen = IString(dialogNames.front()->c_str());
    dialogNames.pop_front();
    return true;
  }
  // The program's own dialog answers from the same queue, unless the test
  // runs the real one.
  bool runPictureFileDialog(const FileDialogInfo& info, IString& chosen) override {
    if (realPictureDialog) return MainWindow::runPictureFileDialog(info, chosen);
    const bool answered = runFileDialog(info.initialName, info.mode == 1, chosen);
    dialogs.back().masks = info.masks.c_str();
    return answered;
  }
  std::optional<NewPictureChoice> askNewPicture() override {
    if (newPictures.empty()) return std::nullopt;
    const std::optional<NewPictureChoice> next = newPictures.front();
    newPictures.pop_front();
    return next;
  }
  // The print dialog answers from its own queue (none: Cancel).
  std::optional<PrintChoice> askPrint(PrintType type) override {
    if (behindDialog) behindDialog();
    printTypesAsked.push_back(type);
    if (printChoices.empty()) return std::nullopt;
    const std::optional<PrintChoice> next = printChoices.front();
    printChoices.pop_front();
    return next;
  }
  // The page-setup dialog as well (none: Cancel).
  std::optional<PageChoice> askPageSetup() override {
    if (behindDialog) behindDialog();
    ++pageSetupsAsked;
    if (pageChoices.empty()) return std::nullopt;
    const std::optional<PageChoice> next = pageChoices.front();
    pageChoices.pop_front();
    return next;
  }
  // The displacement, custom-filter and merge dialogs answer from
  // `pictureJob` (none: Cancel), unless the test runs the real ones.
  std::unique_ptr<PictureJob> askPictureJob(uint32_t frameId, Picture* picture) override {
    pictureJobsAsked.push_back(frameId);
    if (realPictureJobDialogs) return MainWindow::askPictureJob(frameId, picture);
    if (behindDialog) behindDialog();
    return pictureJob ? pictureJob(frameId, picture) : nullptr;
  }
  // The transform dialogs answer from `transform` (none: Cancel).
  TransformChoice askTransform(uint32_t frameId, Picture* picture) override {
    if (behindDialog) behindDialog();
    transformsAsked.push_back(frameId);
    return transform ? transform(frameId, picture) : TransformChoice{};
  }
  // The path and anchor dialogs answer from `pathProp` (it edits the
  // path's own values) and `endPointProp` (none: Cancel), unless the test
  // runs the real ones.
  bool askPathProp(Path* path, Path& values) override {
    pathDialogsAsked.push_back({path, -1});
    if (realPathDialogs) return MainWindow::askPathProp(path, values);
    if (!pathProp) return false;
    values.takeDrawingValues(*path);
    pathProp(values);
    return true;
  }
  bool askEndPointProp(Path* path, int32_t anchor, AnchorRecord& record) override {
    pathDialogsAsked.push_back({path, anchor});
    if (realPathDialogs) return MainWindow::askEndPointProp(path, anchor, record);
    if (!endPointProp) return false;
    record = *endPointProp;
    return true;
  }
  // The options dialog is counted, unless the test runs the real one.
  void runOptionDialog() override {
    ++optionDialogsRun;
    if (realOptionDialog) MainWindow::runOptionDialog();
  }
  void switchPicture(Picture* picture) override { calls.push_back(picture ? "switchPicture" : "switchPicture(none)"); }
  void updateMenuItems() override { calls.push_back("updateMenuItems"); }
  void addHistory(const IString& name) override { history.push_back(name.c_str()); }

  struct StartedJob {
    std::unique_ptr<PictureJob> job;
    bool ownThread;
  };
  struct DialogRun {
    std::string initialName;
    bool saveAs;
    // The program's own dialog: its mask list.
    std::string masks = {};
  };
  std::vector<StartedJob> jobs;
  // Runs while each question or dialog of the test's is open, before it
  // answers: what comes from behind a modal run meanwhile.
  std::function<void()> behindDialog;
  std::deque<uint32_t> answers;
  std::vector<uint32_t> asked;
  std::vector<std::string> askedInserts;
  std::deque<std::optional<std::string>> dialogNames;
  // The new-picture dialog's answers (none: Cancel).
  std::deque<std::optional<NewPictureChoice>> newPictures;
  std::vector<DialogRun> dialogs;
  std::deque<std::optional<PrintChoice>> printChoices;
  std::vector<PrintType> printTypesAsked;
  std::deque<std::optional<PageChoice>> pageChoices;
  int pageSetupsAsked = 0;
  bool realPictureDialog = false;
  std::function<std::unique_ptr<PictureJob>(uint32_t frameId, Picture*)> pictureJob;
  std::vector<uint32_t> pictureJobsAsked;
  bool realPictureJobDialogs = false;
  int optionDialogsRun = 0;
  bool realOptionDialog = false;
  std::function<TransformChoice(uint32_t frameId, Picture*)> transform;
  std::vector<uint32_t> transformsAsked;
  struct PathDialogRun {
    Path* path;
    int32_t anchor;  // -1 for the path dialog
    friend bool operator==(const PathDialogRun&, const PathDialogRun&) = default;
  };
  std::function<void(Path&)> pathProp;
  std::optional<AnchorRecord> endPointProp;
  std::vector<PathDialogRun> pathDialogsAsked;
  bool realPathDialogs = false;
  std::vector<std::string> calls;
  std::vector<std::string> history;
};

// Takes the pictures still open out of the model and deletes them, once
// no window shows them any more.
inline void deleteOpenPictures(AppModel& model) {
  while (model.pictureCount()) {
    Picture* p = model.pictureAt(0);
    model.removePicture(p);
    delete p;
  }
}
