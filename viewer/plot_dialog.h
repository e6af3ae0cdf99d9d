// TGUIDialog: the plot viewer's one dialog and its single store of state.
//
// The dialog holds the chosen directories and files, the output blocks read
// from the circuit file, the selection of the current plot request, the
// drawing resources and the up to 10 graph windows. Every slot reads and
// writes these members directly; there is no other model object.
//
// Files: plot_dialog.cpp (construction and layout), project_selection.cpp
// (output directory and project), output_blocks.cpp (circuit-file output
// blocks, output-file rows), number_entry.cpp (number entry, "Close"),
// plot_slots.cpp (the "Plot" and "Replot" buttons: plotClicked(),
// replotClicked(), plotClicked2()), plot_request.cpp (the request checks,
// plotClicked1()) and graph_window.cpp (createWindow()).
//
// What the plot slots find when "Plot" or "Replot" is pressed:
//   - the chosen result file: outFileIndex (block, -1 none), outFileName,
//     outFilePaths[outFileIndex] (already joined with its separator; empty
//     when the block names no file), solveType[], nVarNames[], varNames[];
//     nOutputBlocks = 0 means the circuit file must be read again;
//     projectFileName "dummy_project" means no project was chosen;
//   - the variable rows k < nVarNames[outFileIndex]: xRadio[k] (X choice,
//     at most one checked), yCheckBox[k] (Y choices), xaLE/xbLE/yaLE/ybLE[k]
//     (scale a and offset b; convert them with string_to_double_1, which
//     writes an accepted replacement back into the field), lRadio/rRadio[k]
//     (y1 or y2 axis of that Y);
//   - the options: meanCheckBox, rmsCheckBox, fourierCheckBox,
//     legendCheckBox, tStartLE, tEndLE, nFourierLE, lineWidthSpinBox and the
//     six axis radio buttons;
//   - criticalBox(text) for a refused request and messageArea for results;
//   - the window slots graphWindow/customPlot/graphLayout/nGraphs with
//     nWindows and indexWindow, and the window placement screenRight,
//     windowWidth, windowHeight, windowTop, windowStepY and indexYMax (never
//     below 0), colorSets[set][colour] and pens[].
#ifndef VIEWER_PLOT_DIALOG_H
#define VIEWER_PLOT_DIALOG_H

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPalette>
#include <QPen>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QSignalMapper>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

class QCustomPlot;

class TGUIDialog : public QDialog {
  Q_OBJECT

 public:
  // screen: geometry of the default screen; the dialog sits in its
  // bottom-right corner and the graph windows along its right edge.
  TGUIDialog(QRect screen, QWidget* parent);

  // Number entry: the plain forms report a bad text in a box, raise the
  // error flag and give 0; the insisting forms then ask until the user
  // enters a number, and write the accepted text back into field.
  double string_to_double(QString text);
  double string_to_double_1(QString text, QString title, QLineEdit* field);
  int string_to_int(QString text);
  int string_to_int_1(QString text, QString title, QLineEdit* field);

  // Critical box of a refused action: parent the dialog, title
  // "TORVEL plot", button Ok only.
  void criticalBox(const QString& text);

  // What the two choosers do with a chosen directory or project path.
  void takeOutputDirectory(const QString& dir);
  void takeProjectFile(const QString& path);

  // Path of a result file named name in the output directory, with one
  // separator between them; empty when name is empty.
  QString resultFilePath(const QString& name) const;

  // Geometry and fixed sizes, in pixels.
  int screenRight;            // right edge (x2) of the screen
  int screenBottom;           // bottom edge (y2) of the screen
  int windowWidth = 500;      // width of a graph window
  int windowHeight = 320;     // height of a graph window
  int windowTop = 30;         // top of the first graph-window row
  int windowStepY = 120;      // vertical distance between graph-window rows
  int indexYMax;              // highest graph-window row index, at least 0
  int buttonWidth = 60;       // width of the four large command buttons
  int buttonHeight = 60;      // height of the four large command buttons
  int plotButtonWidth = 60;   // width of "Plot" and "Replot"
  int plotButtonHeight = 30;  // height of "Plot" and "Replot"

  // Error flags.
  bool flagError = false;        // the current plot request was refused
  bool flagIntError = false;     // the last string_to_int failed
  bool flagDoubleError = false;  // the last string_to_double failed

  // Directories and files.
  QString startOutDir;       // start directory of the output-directory chooser
  QString outDirName;        // the chosen output directory
  QString startOutDirFile;   // "start_out_dir.txt"
  QString startProjDirFile;  // "start_proj_dir.txt"
  QString startProjDir;      // start directory of the project chooser
  QString projectFileName;   // full path of the chosen project; "dummy_project" for none
  QString projectFileName1;  // the project's own name, then the circuit file's name
  QString binDirName;        // output directory up to, not including, "Output"
  QString projDirName;       // projects directory (with its trailing separator)
  QString inFileName1;       // circuit file name: project name with ".in"
  QString inFileName;        // circuit file path: outDirName + inFileName1

  // Widgets. Widgets held by pointer and the row arrays are owned by Qt's
  // parent-child tree (the dialog or the rows container) and released once
  // with it; widgets held by value are released as members.
  QTextEdit messageArea;       // message area at the bottom of the dialog
  bool flagSlash = false;      // the project path uses '/' as separator
  bool flagBackslash = false;  // the project path uses '\' as separator
  QLabel* outDirLabel;
  QLabel* projDirLabel;
  QLabel* xAxisLabel;
  QLabel* y1AxisLabel;
  QLabel* y2AxisLabel;
  QLabel lineWidthLabel;
  QSpinBox lineWidthSpinBox;  // line width of the curves, 1 to 3
  int lineWidth = 1;          // line width taken when a window is built
  QLineEdit* outDirLE;        // output directory (display only)
  QLineEdit* projDirLE;       // projects directory (display only)
  QPushButton* outDirButton;
  QPushButton* projFileButton;
  QPushButton* selectVariablesButton;
  QPushButton* plotButton;
  QPushButton* replotButton;
  QPushButton* closeButton;
  QRadioButton* xLinearRadio;
  QRadioButton* xLogRadio;
  QRadioButton* y1LinearRadio;
  QRadioButton* y1LogRadio;
  QRadioButton* y2LinearRadio;
  QRadioButton* y2LogRadio;
  QPushButton* outFileButton[10];  // output-file button of row k
  QLabel* outFilesLabel;
  QLabel* xVariablesLabel;
  QLabel* yVariablesLabel;
  QRadioButton* xRadio[10];   // X variable of row k; at most one checked
  QCheckBox* yCheckBox[10];   // Y variable of row k; any number checked
  QButtonGroup* lrGroup[10];  // makes lRadio and rRadio of row k exclusive
  QCheckBox meanCheckBox;
  QCheckBox rmsCheckBox;
  QCheckBox fourierCheckBox;
  QCheckBox legendCheckBox;

  // Request options and curve counts.
  bool flagMean = false;         // mean box checked when the request was checked
  bool flagRms = false;          // rms box checked
  bool flagFourier = false;      // fourier box checked
  bool flagLegend = false;       // legend box checked
  bool flagMultiCurve = false;   // the result file holds more than one curve
  bool flagNewWindow = false;    // true for "Plot", false for "Replot"
  bool flagReplot = false;       // true for "Replot"
  bool flagShowTable = false;    // one data line, shown as a table
  int indexColorSet = 0;         // colour set: 0 for "Plot", +1 per "Replot"
  int maxReplots = 3;            // replots allowed on one window
  int nMultiCurves = 0;          // curves in the result file, at most 20
  int nDataMultiCurve[20] = {};  // data lines of each curve
  QLineEdit tStartLE;            // window start of mean, RMS and Fourier
  QLineEdit tEndLE;              // window end
  QLineEdit nFourierLE;          // number of harmonics
  QLabel tStartLabel;
  QLabel tEndLabel;
  QLabel nFourierLabel;
  double tStart = 0.0;         // analysis window start (x units)
  double tEnd = 0.0;           // analysis window end (x units)
  double meanValues[10] = {};  // mean of the n-th chosen Y
  double rmsValues[10] = {};   // RMS of the n-th chosen Y
  int nFourier = 0;            // number of harmonics, at most 50

  // The 10 variable rows (index = row k).
  QString xaText[10];  // text last written into row k's X scale field
  QString xbText[10];  // X offset field
  QString yaText[10];  // Y scale field
  QString ybText[10];  // Y offset field
  QLabel* xaLabel[10];
  QLabel* xbLabel[10];
  QLabel* yaLabel[10];
  QLabel* ybLabel[10];
  QLineEdit* xaLE[10];       // scale factor a of the X column (value a*v + b)
  QLineEdit* xbLE[10];       // offset b of the X column
  QLineEdit* yaLE[10];       // scale factor a of the Y column
  QLineEdit* ybLE[10];       // offset b of the Y column
  QRadioButton* lRadio[10];  // the Y of row k goes to the y1 axis
  QRadioButton* rRadio[10];  // the Y of row k goes to the y2 axis

  QSignalMapper* outFileMapper;  // output-file button k -> outFileClicked(k)
  int maxVarLengthA = 15;        // default sizing length of the variable widgets
  int maxVarLength1A = 15;       // default sizing length of the file buttons
  QString stringMaxLengthA;      // default sizing text of the variable widgets
  QString stringMaxLength1A;     // default sizing text of the file buttons
  int maxVarLengthB = 0;         // length of the longest column name found
  int maxVarLength1B = 0;        // length of the longest file name found
  QString stringMaxLengthB;      // the longest column name
  QString stringMaxLength1B;     // the longest file name
  QString stringVarButton;       // text that sizes the variable widgets
  QString stringFileButton;      // text that sizes the file buttons

  // Output blocks of the circuit file (index = block k in file order).
  int nOutputBlocks = 0;     // blocks found, at most 10
  int nVarNames[10] = {};    // column names of block k
  int solveType[10] = {};    // dc 1, trns 2, ssw 3, ac 4, startup 5, Fourier file 6
  QString outFilePaths[10];  // full path of block k's result file
  QString outFileNames[10];  // block k's file name as written in the circuit file
  QStringList varNames[10];  // column names of block k

  // Current selection.
  QString outFileName;       // full path of the chosen result file; "dummy_output_file"
  int indexX = -1;           // row of the checked X; -1 none
  double xa = 1.0;           // scale factor of the X column
  double xb = 0.0;           // offset of the X column
  int nY = 0;                // number of checked Y rows
  int nYCurves = 0;          // 3 * nY: a curve, its mean line and its RMS line per Y
  int indexYVar[10] = {};    // row of the n-th checked Y
  bool flagY1Axis[10] = {};  // the n-th checked Y uses the y1 axis
  bool flagY2Axis[10] = {};  // the n-th checked Y uses the y2 axis
  bool flagOnlyY1 = false;   // no checked Y uses the y2 axis
  bool flagOnlyY2 = false;   // no checked Y uses the y1 axis
  double ya[10] = {};        // scale factor of the n-th checked Y
  double yb[10] = {};        // offset of the n-th checked Y
  bool flagLogX = false;     // logarithmic x axis
  bool flagLogY1 = false;    // logarithmic y1 axis
  bool flagLogY2 = false;    // logarithmic y2 axis
  double xaRows[10] = {};    // default X scale of row k (1)
  double xbRows[10] = {};    // default X offset of row k (0)
  double yaRows[10] = {};    // default Y scale of row k (1)
  double ybRows[10] = {};    // default Y offset of row k (0)
  int outFileIndex = -1;     // block of the chosen output file; -1 none

  // Fourier results (index = harmonic k).
  double fourierCoef[50] = {};   // plotted coefficient; k = 0: half the DC amplitude
  double fourierA[50] = {};      // cosine integral
  double fourierB[50] = {};      // sine integral
  double fourierAmp[50] = {};    // amplitude
  double fourierOmega[50] = {};  // angular frequency k*2*pi/T (rad per x unit)

  // Drawing resources.
  QColor colorSets[4][10];   // colour c of colour set s (s = 0 .. maxReplots)
  QPen pens[30];             // pens of the curves and their mean and RMS lines
  QColor messageColor;       // base colour of the message area
  QPalette paletteDisabled;  // palette of a disabled scale field
  QPalette paletteEnabled;   // palette of an enabled scale field

  // Graph windows (index = window slot i).
  int indexWindow = 0;                // slot the current request draws into
  int nWindows = 0;                   // slots used so far
  int nGraphs[10] = {};               // graphs added to window i
  QMainWindow* graphWindow[10] = {};  // top-level window of slot i
  QCustomPlot* customPlot[10] = {};   // plot widget of window i
  QVBoxLayout* graphLayout[10] = {};  // layout of window i's central widget

 private slots:
  void outDirClicked();
  void projFileClicked();
  void selectVariablesClicked();
  void outFileClicked(const int& outFileIndex);
  void plotClicked();
  void replotClicked();
  void plotClicked1();
  void plotClicked2();
  QWidget* createWindow(int i);
  void closeClicked();

 private:
  void buildLayout();
  void createControls();
  void createRows();
  QGridLayout* rowsArea(QWidget*& rowsContainer);
  QVBoxLayout* directoryBox();
  QHBoxLayout* controlRow();
  void countOutputBlocks(const QVector<QStringList>& lines);
  void readOutputBlocks(const QVector<QStringList>& lines);
  void checkOutputBlocks();
  void sizeRowsToNames();
  void resetRows();
  QString readRememberedDirectory(const QString& fileName) const;
  void resetSelection();
};

#endif
