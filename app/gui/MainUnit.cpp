// The main window: its controls at their places, and its life.
#include "app/gui/MainUnit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextOption>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/gui/AboutUnit.h"
#include "app/gui/edit_colours.h"
#include "app/gui/message_boxes.h"
#include "app/gui/report_printing.h"
#include "app/gui/tool_glyphs.h"
#include "app/gui/window_font.h"
#include "app/window/window_keys.h"

namespace strlenbv {
namespace {

// Returns the widget with its own type, so that a caller can make, place and store or configure it
// in one expression. The object name matters beyond styling: ButtonNamed() and CreateRightColumn()
// find controls by it.
template <class Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(name);
  widget->setGeometry(left, top, width, height);
  return widget;
}

// No layout manages these labels, so adjustSize() is what gives them room for their text in the
// current font.
QLabel* PlaceLabel(QWidget* parent, const char* name, const char* text, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->move(left, top);
  label->adjustSize();
  return label;
}

QToolButton* PlaceToolButton(QWidget* parent, const char* name, const char* hint, int left) {
  auto* button = Place(new QToolButton(parent), name, left, 16, 23, 22);
  button->setAutoRaise(true);
  if (hint != nullptr) button->setToolTip(hint);
  return button;
}

std::vector<std::string> DisplayNames(const std::vector<CandidateRow>& candidates) {
  std::vector<std::string> names;
  for (const CandidateRow& row : candidates) names.emplace_back(row.name);
  return names;
}

// Room a window manager's frame and title bar take around the client area, in device pixels: a frame
// keeps its size in pixels whatever scale factor the window is drawn at.
constexpr QSize kWindowFrameAllowance(16, 40);
constexpr QSize kClientSize(992, 686);

}  // namespace

// The steps depend on their order. host_ is declared before presenter_, so the presenter can take
// the names from it. Controls are created before they are connected, ordered for Tab and rendered,
// and the workbench's callbacks are set before host_->Start(). FormCreate is queued last and gets
// the command-line parameters.
TMainForm::TMainForm(std::vector<CandidateRow> candidates, std::vector<std::string> parameters,
                     QWidget* parent)
    : QWidget(parent),
      host_(std::make_unique<WorkbenchHost>(std::move(candidates))),
      presenter_(host_->CandidateNames()) {
  setObjectName("MainForm");
  setWindowTitle(kDesignedCaption);
  // Set before any child exists: the children inherit this font, and CreateControls() measures the
  // candidate names with it.
  setFont(DesignedWindowFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont),
                             DisplayNames(host_->Candidates()), logicalDpiX()));
  client_ = new QWidget;
  client_->setObjectName("ClientArea");
  client_->setFixedSize(kClientSize);
  client_->setAutoFillBackground(true);
  client_->setBackgroundRole(QPalette::Button);
  clientScrollArea_ = new QScrollArea(this);
  clientScrollArea_->setObjectName("ClientScrollArea");
  clientScrollArea_->setFrameShape(QFrame::NoFrame);
  clientScrollArea_->setFocusPolicy(Qt::NoFocus);  // a frame, not a stop of its own
  // client_ was made without a parent; the scroll area takes ownership of it here.
  clientScrollArea_->setWidget(client_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(clientScrollArea_);
  CreateControls();
  CreateRightColumn();
  ConnectControls();
  ConnectWorkbench();
  CreateShortcuts();
  SetTabOrder();
  NameForAssistiveTools();
  PaintGlyphs();
  // Sizing comes before centring, because CentreOnDesktop() uses the window's current size.
  if (const QScreen* desktop = screen()) FitToScreen(desktop->availableGeometry().size());
  CentreOnDesktop();

  aboutForm_ = new TAboutForm(this);
  // A dialog is a window of its own and does not inherit its parent's font, so it is handed over
  // explicitly.
  aboutForm_->setFont(font());
  aboutForm_->hide();

  exitProgram = [](int exitCode) { QCoreApplication::exit(exitCode); };

  Render();
  host_->Start();
  host_->Queue(
      [parameters = std::move(parameters)](Workbench& workbench) { workbench.FormCreate(parameters); });
}

TMainForm::~TMainForm() = default;

void TMainForm::CreateControls() {
  auto* panel = Place(new QFrame(client_), "Panel1", 0, 0, 992, 49);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  SaveAsSpeedButton = PlaceToolButton(panel, "SaveAsSpeedButton", "Save Results", 24);
  PrintSpeedButton = PlaceToolButton(panel, "PrintSpeedButton", "Print Results", 56);
  AboutSpeedButton = PlaceToolButton(panel, "AboutSpeedButton", nullptr, 728);
  // Where a run is and what became of a click, in the toolbar's free stretch: no control moves.
  RunStatusLabel = Place(new QLabel(panel), "RunStatusLabel", 96, 18, 616, 18);
  noteTimer_ = new QTimer(this);
  noteTimer_->setSingleShot(true);
  noteTimer_->setInterval(kNoteMilliseconds);
  // The timer is single-shot: it runs out once after each start, and the presenter drops its note
  // before the status line is drawn again.
  connect(noteTimer_, &QTimer::timeout, this, [this] {
    presenter_.NoteExpired();
    RenderStatus();
  });

  struct ButtonPlace {
    int left, top, width, height;
  };
  // In the order of kWindowButtons.
  constexpr ButtonPlace kButtonPlaces[] = {{16, 88, 97, 33},    {16, 136, 97, 33},  {566, 592, 105, 49},
                                           {686, 592, 121, 49}, {847, 448, 75, 25}, {24, 260, 75, 25},
                                           {478, 592, 75, 25},  {478, 624, 75, 25}};
  // The two tables are matched by index alone, so kButtonPlaces needs one place for each entry of
  // kWindowButtons, in the same order. The same index is the button's position in buttons_.
  for (size_t i = 0; i < kWindowButtons.size(); ++i) {
    const ButtonPlace& p = kButtonPlaces[i];
    buttons_[i] = Place(new QPushButton(client_), kWindowButtons[i].name, p.left, p.top, p.width, p.height);
  }
  // A copy of the window's font, so only the family changes and the size stays. The style hint
  // lets Qt choose another serif face when none has this name.
  QFont serif = font();
  serif.setFamilies({"Serif"});
  serif.setStyleHint(QFont::Serif);
  ButtonNamed("ValidateAllButton")->setFont(serif);

  // The caption would not fit the left column on one line; it breaks where its two words meet.
  ShowErrorDialogCheckBox =
      Place(new QCheckBox(ToolText(MnemonicCaption("ShowErrorDialogCheckBox", "CheckBox")), client_),
            "ShowErrorDialogCheckBox", 16, 188, 118, 32);

  auto* groupBox = Place(new QGroupBox(ToolText(MnemonicCaption("Function Selection")), client_),
                         "FunctionSelectionRadioGroupBox", 136, 64, 321, 593);
  auto* scroll = new QScrollArea(groupBox);
  scroll->setObjectName("FunctionSelectionScrollArea");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFocusPolicy(Qt::NoFocus);  // the checked entry is the list's stop; arrows move the choice
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* groupLayout = new QVBoxLayout(groupBox);
  groupLayout->setContentsMargins(4, 2, 0, 4);
  groupLayout->addWidget(scroll);
  auto* list = new QWidget;
  auto* grid = new QGridLayout(list);
  grid->setContentsMargins(2, 0, 2, 0);
  grid->setVerticalSpacing(0);
  grid->setHorizontalSpacing(4);
  FunctionSelectionRadioGroup = new QButtonGroup(this);
  FunctionSelectionRadioGroup->setObjectName("FunctionSelectionRadioGroup");
  const int count = static_cast<int>(host_->Candidates().size());
  // Rounded up, so an odd count puts the extra entry in the first column: 7 candidates give 4
  // rows, entries 0 to 3 go in column 0, and entry 4 goes to row 0 of column 1. With no candidates
  // this is 0, but then the loop that divides by it does not run.
  const int perColumn = (count + 1) / 2;  // two columns, filled top to bottom
  // A name wider than its column (a user's own routine) is elided; the hint holds it whole.
  const int columnWidth =
      (groupBox->width() - groupLayout->contentsMargins().left() -
       style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 2 * 2 - grid->horizontalSpacing()) /
      2;
  // What is left of a column for the text once the radio button's indicator, its gap and 4 pixels
  // of slack are taken off.
  const int textRoom = columnWidth - style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) -
                       style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) - 4;
  const QFontMetrics metrics(font());
  for (int i = 0; i < count; ++i) {
    const QString name = host_->Candidates()[static_cast<size_t>(i)].name;
    auto* radio = new QRadioButton(metrics.elidedText(name, Qt::ElideRight, textRoom), list);
    // The text differs from the name only when it was elided, so only those entries get a hint.
    if (radio->text() != name) radio->setToolTip(name);
    // The button's id is the candidate's index; checkedId() hands it to the select command.
    FunctionSelectionRadioGroup->addButton(radio, i);
    grid->addWidget(radio, i % perColumn, i / perColumn);
  }
  // An empty row below the last entry takes up the spare height, which keeps a short list packed
  // at the top.
  grid->setRowStretch(perColumn, 1);
  scroll->setWidget(list);
  // Checking the button in code does not emit idClicked, so no select command comes from this.
  if (count > 0) FunctionSelectionRadioGroup->button(0)->setChecked(true);

  Place(new QLineEdit(client_), "AlignCheckEdit", 9, 233, 121, 21);
  PlaceLabel(client_, "Label2", "Runtime", 8, 304);
  Place(new QLineEdit(client_), "RunTimeEdit", 8, 320, 121, 21);
  Place(new QLineEdit(client_), "ResultEdit", 9, 488, 121, 21)->hide();

  PlaceLabel(client_, "Label7", kReportColumnHeadings[0], 463, 56);
  PlaceLabel(client_, "Label6", kReportColumnHeadings[1], 576, 56);
  PlaceLabel(client_, "Label3", kReportColumnHeadings[2], 616, 55);
  PlaceLabel(client_, "Label4", kReportColumnHeadings[3], 680, 55);
  PlaceLabel(client_, "Label5", kReportColumnHeadings[4], 768, 56);

  ReportRichEdit = Place(new QPlainTextEdit(client_), "ReportRichEdit", 464, 72, 353, 505);
  ReportRichEdit->setReadOnly(true);
  ReportRichEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Both scroll bars, each shown when the lines need it.
  ReportRichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ReportRichEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ReportRichEdit->setFocusPolicy(Qt::ClickFocus);
  ReportRichEdit->setPalette(FixedEditPalette(ReportRichEdit->palette(), EditColour::InfoTip));
  ReportRichEdit->document()->setDocumentMargin(2);

  CloseBitBtn =
      Place(new QPushButton(ToolText(MnemonicCaption("Close")), client_), "CloseBitBtn", 870, 616, 75, 25);
}

// Makes the labelled boxes of the right column from a table, then fills editBoxes_. It runs after
// CreateControls(), so the lookup by name can also find edit boxes placed there.
void TMainForm::CreateRightColumn() {
  struct Row {
    const char* label;
    const char* caption;
    int labelLeft, labelTop;
    const char* edit;
    int editLeft, editTop;
    bool readOnly;
  };
  constexpr Row kRows[] = {
      {"Label8", "Benchmark 1", 824, 56, "SpreadBench1Edit", 825, 72, false},
      {"Label13", "Benchmark 2", 824, 96, "SpreadBench2Edit", 825, 112, false},
      {"Label17", "Function Name", 824, 136, "FunctionNameEdit", 825, 152, false},
      {"Label18", "Max Spread [%]", 824, 176, "MaxSpreadBenchPercentageEdit", 825, 192, true},
      {"Label1", "Benchmark 1", 824, 232, "AlignSpreadBench1Edit", 824, 248, true},
      {"Label9", "Benchmark 2", 824, 272, "AlignSpreadBench2Edit", 824, 288, true},
      {"Label14", "Alignment Max Spread", 824, 312, "AlignMaxSpreadBenchPercentageEdit", 825, 328, false},
      {"Label15", "Function Name 1", 824, 352, "AlignFunctionName1Edit", 825, 368, false},
      {"Label16", "Function Name 2", 824, 392, "AlignFunctionName2Edit", 825, 408, false},
  };
  for (const Row& row : kRows) {
    PlaceLabel(client_, row.label, row.caption, row.labelLeft, row.labelTop);
    Place(new QLineEdit(client_), row.edit, row.editLeft, row.editTop, 121, 21)->setReadOnly(row.readOnly);
  }
  // Every name in kWindowEditBoxes must belong to a line edit already placed directly on client_,
  // since the pointer found is used at once. The index in editBoxes_ is the index in that table.
  for (size_t i = 0; i < kWindowEditBoxes.size(); ++i) {
    editBoxes_[i] = client_->findChild<QLineEdit*>(kWindowEditBoxes[i].name, Qt::FindDirectChildrenOnly);
    // The widest display names fill a 121-pixel box; the style's inner margin would clip their last letter.
    editBoxes_[i]->setTextMargins(-1, 0, -1, 0);
  }
}

void TMainForm::ConnectControls() {
  using Slot = void (TMainForm::*)();
  const std::pair<const char*, Slot> kClicks[] = {
      {"ValidateButton", &TMainForm::ValidateButtonClick},
      {"BenchmarkButton", &TMainForm::BenchmarkButtonClick},
      {"ValidateAllButton", &TMainForm::ValidateAllButtonClick},
      {"RunAllBenchmarksButton", &TMainForm::RunAllBenchmarksButtonClick},
      {"BenchTestButton", &TMainForm::BenchTestButtonClick},
      {"AlignCheckButton", &TMainForm::AlignCheckButtonClick},
      {"ClearButton", &TMainForm::ClearButtonClick},
      {"CleanButton", &TMainForm::CleanButtonClick},
  };
  // These names must match those in kWindowButtons, under which CreateControls() placed the
  // buttons.
  for (const auto& [name, slot] : kClicks) connect(ButtonNamed(name), &QPushButton::clicked, this, slot);
  connect(CloseBitBtn, &QPushButton::clicked, this, &TMainForm::CloseBitBtnClick);
  connect(SaveAsSpeedButton, &QToolButton::clicked, this, &TMainForm::SaveButtonClick);
  connect(PrintSpeedButton, &QToolButton::clicked, this, &TMainForm::PrintSpeedButtonClick);
  connect(AboutSpeedButton, &QToolButton::clicked, this, &TMainForm::AboutSpeedButtonClick);
  // clicked, here and for the list below, reports only the user's input. Setting the check box
  // from code emits no clicked signal and so queues no command.
  connect(ShowErrorDialogCheckBox, &QCheckBox::clicked, this, &TMainForm::ShowErrorDialogCheckBoxClick);
  connect(FunctionSelectionRadioGroup, &QButtonGroup::idClicked, this,
          &TMainForm::FunctionSelectionRadioGroupClick);
}

void TMainForm::ConnectWorkbench() {
  // Joins the window to its host: state changes lead to Render(), and the callbacks give the
  // workbench its dialogs, tab stops and program exit. It must run before host_->Start(), so that
  // commands find the callbacks in place.
  connect(host_.get(), &WorkbenchHost::StateChanged, this, &TMainForm::Render);
  host_->showMessageBox = [this](const std::string& caption, const std::string& text) {
    ShowMessageBoxOk(this, caption, text);
  };
  host_->showError = [this](const std::string& text) { ShowErrorBox(this, text); };
  host_->setTabStops = [this](const std::vector<int>& points) { SetTabStops(points); };
  // Handled once the message loop runs, that is after the window has been shown.
  host_->postCommandLineMessage = [this] {
    QMetaObject::invokeMethod(this, &TMainForm::HandleCommandLine, Qt::QueuedConnection);
  };
  host_->prepareUnattendedRun = [this] { PrepareUnattendedRun(); };
  // exitProgram is read when the run ends, not here, so it may be set after this and replaced
  // later.
  host_->endProgram = [this](int exitCode) { exitProgram(exitCode); };
}

// Keeps the stops in points, which printing also uses, and converts them to pixels for the panel:
// at 96 dots per inch a stop at 54 points lies at 54 * 96 / 72 = 72 pixels.
void TMainForm::SetTabStops(const std::vector<int>& points) {
  tabStopsPt_ = points;
  QTextOption option = ReportRichEdit->document()->defaultTextOption();
  QList<QTextOption::Tab> tabs;
  for (int point : points) tabs.append(QTextOption::Tab(point * logicalDpiX() / 72.0, QTextOption::LeftTab));
  option.setTabs(tabs);
  ReportRichEdit->document()->setDefaultTextOption(option);
}

void TMainForm::PrepareUnattendedRun() {
  // Painted while it takes no input, then open for input again: clicks queue behind the run.
  show();
  setEnabled(false);
  // Handles the pending events, painting among them, while the window is still disabled; the run
  // starts only after this returns.
  QCoreApplication::processEvents();
  setEnabled(true);
}

// Chooses between the designed size without scroll bars and a smaller window that scrolls. It can
// be called again with another size: each branch sets both the scroll bar policies and the size
// limits, so nothing is left over from the earlier choice.
void TMainForm::FitToScreen(const QSize& available) {
  const qreal ratio = devicePixelRatioF();
  // The allowance is in device pixels and the window's size in logical ones, so it is divided by
  // the ratio and rounded up to keep enough room. At a ratio of 1.5, 16 by 40 becomes 11 by 27,
  // and the full window needs a free area of at least 1003 by 713.
  const QSize frame(static_cast<int>(std::ceil(kWindowFrameAllowance.width() / ratio)),
                    static_cast<int>(std::ceil(kWindowFrameAllowance.height() / ratio)));
  const QSize room = available - frame;
  if (room.width() >= kClientSize.width() && room.height() >= kClientSize.height()) {
    // No bars at all: at a fractional scale factor the window's size in device pixels may round a
    // pixel short of the client area's, which would bring up both.
    clientScrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    clientScrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedSize(kClientSize);
    return;
  }
  clientScrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  clientScrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // A scroll bar takes room from the other direction: a window that is only too high gets wider.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // For a free area of 1366 by 700 at a ratio of 1, the room is 1350 by 660. Only the height falls
  // short, so only the width grows by a bar, and the window becomes 992 plus the bar wide and 660
  // high.
  const QSize bars(room.height() < kClientSize.height() ? bar : 0,
                   room.width() < kClientSize.width() ? bar : 0);
  // Lifts the minimum that an earlier setFixedSize() may have left, which would keep resize() from
  // making the window smaller.
  setMinimumSize(0, 0);
  setMaximumSize(kClientSize + bars);
  resize((kClientSize + bars).boundedTo(room));
}

// Searches the direct children of client_ only, so the tool buttons on the panel are not found.
// The result is null when no push button has the name.
QPushButton* TMainForm::ButtonNamed(const char* name) const {
  return client_->findChild<QPushButton*>(name, Qt::FindDirectChildrenOnly);
}

// Subtracts the middle of the window's own rectangle from the middle of the free area: on 1920 by
// 1080 at the origin, the designed size lands at (959 - 495, 539 - 342) = (464, 197). The window
// manager's frame is not counted.
void TMainForm::CentreOnDesktop() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void TMainForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) PaintGlyphs();
}

void TMainForm::PaintGlyphs() {
  // CloseBitBtn is the last of the four to be created, so once it is set the three tool buttons
  // exist too.
  if (CloseBitBtn == nullptr) return;  // a palette set while the controls are being made
  const QPalette& face = palette();
  SaveAsSpeedButton->setIcon(SaveGlyph(face));
  PrintSpeedButton->setIcon(PrintGlyph(face));
  AboutSpeedButton->setIcon(AboutGlyph(face));
  CloseBitBtn->setIcon(CloseGlyph(face));
}

// The presenter decides whether the window closes now, the user is asked first, or the close waits
// its turn in the queue. Any close that is not immediate is ignored here and, if it goes ahead,
// comes back as a second close event.
void TMainForm::closeEvent(QCloseEvent* event) {
  using Step = WindowPresenter::CloseStep;
  Step step = presenter_.CloseRequested();
  if (step == Step::kClose) {
    event->accept();
    return;
  }
  event->ignore();
  if (step == Step::kAskStopAndQuit) {
    // The answer replaces the step, so the test below sees the decision made after the question.
    // The run is asked to stop only when the close is to be queued.
    step = presenter_.StopAndQuitAnswered(AskStopAndQuit());
    if (step == Step::kQueueClose) host_->RequestStop();
    RenderStatus();
  }
  if (step != Step::kQueueClose) return;
  // Closing is a command like any other: it comes after the run in progress.
  host_->Queue([this](Workbench&) {
    // The queued command runs on the worker thread, and widgets may be touched only on the GUI
    // thread, hence the hop. Approval is recorded before close(), which enters closeEvent() again
    // and asks the presenter once more.
    host_->CallOnGui([this] {
      presenter_.CloseApproved();
      close();
    });
  });
}

}  // namespace strlenbv
