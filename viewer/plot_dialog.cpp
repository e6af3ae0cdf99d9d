// Construction of the dialog: members, remembered directories, colour sets,
// widgets, layout, connections and placement in the screen's bottom-right
// corner.
#include "plot_dialog.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QScrollArea>
#include <QTextStream>

#include <algorithm>

namespace {

// Base colours of the curves; colour set s lightens them by 80 + 20 s.
const int baseColors[10][3] = {{65, 147, 255},  {250, 90, 165}, {0, 180, 100}, {250, 140, 30},
                               {170, 110, 250}, {250, 70, 250}, {255, 85, 60}, {160, 180, 40},
                               {100, 100, 100}, {50, 50, 50}};

// A button of the dialog that Return never presses: in a dialog a button
// that had the focus stays the default one, and Return in a number field
// would press it.
QPushButton* plainButton(const QString& text = QString()) {
  QPushButton* b = new QPushButton(text);
  // An explicit false holds when a layout later makes the parentless button part of the dialog;
  // left unset, auto-default would switch on there.
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

// The size is fixed whatever the text, and a push button does not wrap, so a long caption needs
// its own "\n" breaks.
QPushButton* commandButton(const QString& text, int width, int height) {
  QPushButton* b = plainButton(text);
  b->setFixedSize(width, height);
  return b;
}

QLabel* centredLabel(const QString& text) {
  QLabel* l = new QLabel(text);
  l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  return l;
}

}  // namespace

// The order matters: colours, palettes and the two directory fields come first because buildLayout
// uses them, and the connections come last because buildLayout creates the buttons.
TGUIDialog::TGUIDialog(QRect screen, QWidget* parent) : QDialog(parent) {
  // right() and bottom() are the last pixels inside the rectangle: a 1920 x 1080 screen at the
  // origin gives 1919 and 1079, and indexYMax below becomes 729 / 120 = 6.
  screenRight = screen.right();
  screenBottom = screen.bottom();
  // Screens under 470 pixels would give no window row (or a negative one,
  // which the window placement divides by); keep at least one row.
  indexYMax = std::max(0, (screenBottom - 350) / 120);

  startOutDirFile = "start_out_dir.txt";
  startProjDirFile = "start_proj_dir.txt";
  projectFileName = "dummy_project";
  outFileName = "dummy_output_file";
  // Sample texts of 15 characters: buildLayout measures them to size the rows before there are
  // real names. Once a circuit file is read, resetRows sizes the rows by its longest names
  // instead.
  stringMaxLengthA = "012345678901234";
  stringMaxLength1A = "012345678901234";

  // The bound is inclusive, so there are maxReplots + 1 sets. A factor under 100 darkens: set 0
  // (80) is darker than the base colours, set 1 (100) equals them and set 2 (120) is the first
  // lighter one.
  for (int s = 0; s <= maxReplots; s++) {
    for (int c = 0; c < 10; c++) {
      QColor base(baseColors[c][0], baseColors[c][1], baseColors[c][2], 255);
      colorSets[s][c] = base.lighter(80 + 20 * s);
    }
  }
  messageColor = QColor(210, 255, 255, 255);
  paletteDisabled.setColor(QPalette::Base, QColor(220, 220, 220));
  paletteEnabled.setColor(QPalette::Base, Qt::white);

  // The widgets first (the remembered directories go into two of them).
  outDirLE = new QLineEdit;
  projDirLE = new QLineEdit;
  startOutDir = readRememberedDirectory(startOutDirFile);
  outDirName = startOutDir;
  startProjDir = readRememberedDirectory(startProjDirFile);

  buildLayout();

  // Both directory fields only display: disabled, they take no typing but can still be set from
  // code.
  outDirLE->setText(startOutDir);
  outDirLE->setEnabled(false);
  projDirLE->setEnabled(true);
  projDirLE->setText(startProjDir);
  projDirLE->setEnabled(false);

  connect(outDirButton, &QPushButton::clicked, this, &TGUIDialog::outDirClicked);
  connect(projFileButton, &QPushButton::clicked, this, &TGUIDialog::projFileClicked);
  connect(selectVariablesButton, &QPushButton::clicked, this, &TGUIDialog::selectVariablesClicked);
  connect(plotButton, &QPushButton::clicked, this, &TGUIDialog::plotClicked);
  connect(replotButton, &QPushButton::clicked, this, &TGUIDialog::replotClicked);
  connect(closeButton, &QPushButton::clicked, this, &TGUIDialog::closeClicked);
  // The mapper lets ten buttons share one slot: a click on button k reaches map(), which looks up
  // the sender and emits mappedInt(k), so outFileClicked receives the row number. The cast on map
  // picks the overload without arguments.
  outFileMapper = new QSignalMapper(this);
  for (int k = 0; k < 10; k++) {
    connect(outFileButton[k], &QPushButton::clicked, outFileMapper,
            static_cast<void (QSignalMapper::*)()>(&QSignalMapper::map));
    outFileMapper->setMapping(outFileButton[k], k);
  }
  connect(outFileMapper, &QSignalMapper::mappedInt, this, &TGUIDialog::outFileClicked);

  // -1 stands for "nothing chosen", as row 0 is a valid choice. nWindows = 0 keeps closeClicked
  // from looking at any graphWindow entry before a window is counted.
  outFileIndex = -1;
  indexX = -1;
  nY = 0;
  nOutputBlocks = 0;
  indexWindow = 0;
  nWindows = 0;
  flagMultiCurve = false;
}

// The whole first line, trimmed: a directory whose name holds blanks or "="
// comes back as it was written.
QString TGUIDialog::readRememberedDirectory(const QString& fileName) const {
  // The name is relative, so the file is looked up in the working directory. The home directory is
  // the answer only when the file cannot be opened; an empty file or a blank first line gives an
  // empty string, and the directory is not checked for existence.
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QDir::homePath();
  QTextStream in(&file);
  in.seek(0);
  QString line = in.readLine().trimmed();
  file.close();
  return line;
}

// Creates the widgets, sizes them, then nests the layouts from the inside out. outDirLE and
// projDirLE must already exist, since their palette is changed here.
void TGUIDialog::buildLayout() {
  messageArea.setReadOnly(true);
  messageArea.setFixedHeight(120);
  QPalette messagePalette = messageArea.palette();
  messagePalette.setColor(QPalette::Base, messageColor);
  messageArea.setPalette(messagePalette);
  messageArea.append("Message Area");

  outDirButton = commandButton("Select\nOutput\nDirectory", buttonWidth, buttonHeight);
  projFileButton = commandButton("Select\nProject\nFile", buttonWidth, buttonHeight);
  selectVariablesButton = commandButton("Select\nVariables", buttonWidth, buttonHeight);
  plotButton = commandButton("Plot", plotButtonWidth, plotButtonHeight);
  replotButton = commandButton("Replot", plotButtonWidth, plotButtonHeight);
  closeButton = commandButton("Close", buttonWidth, buttonHeight);
  // Plot and Replot wait for selectVariablesClicked, which enables them after reading the output
  // blocks; until then there are no columns to plot.
  selectVariablesButton->setEnabled(false);
  plotButton->setEnabled(false);
  replotButton->setEnabled(false);

  outDirLabel = new QLabel("output directory");
  projDirLabel = new QLabel("project directory");
  QPalette dirPalette = outDirLE->palette();
  dirPalette.setColor(QPalette::Text, QColor(1, 1, 68));
  outDirLE->setPalette(dirPalette);
  projDirLE->setPalette(dirPalette);

  xAxisLabel = centredLabel("x-axis");
  y1AxisLabel = centredLabel("y1-axis");
  y2AxisLabel = centredLabel("y2-axis");
  // Holds the addresses of the member pointers, which are still unset here: the loop below creates
  // each button and stores it through the table, and the axis boxes of step 6 read the buttons
  // back the same way.
  QRadioButton** axisRadios[3][2] = {
      {&xLinearRadio, &xLogRadio}, {&y1LinearRadio, &y1LogRadio}, {&y2LinearRadio, &y2LogRadio}};
  for (auto& pair : axisRadios) {
    *pair[0] = new QRadioButton("linear");
    *pair[1] = new QRadioButton("log");
    (*pair[0])->setChecked(true);
    // Owned by the dialog so that it is released with it.
    QButtonGroup* group = new QButtonGroup(this);
    // Without a group per axis the six buttons, all children of the dialog in the end, would
    // exclude one another, and choosing "log" for y1 would clear the choice for x.
    group->addButton(*pair[0]);
    group->addButton(*pair[1]);
  }

  lineWidthLabel.setText("line width");
  lineWidthLabel.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  lineWidthSpinBox.setRange(1, 3);
  lineWidthSpinBox.setValue(1);
  legendCheckBox.setText("legend");
  meanCheckBox.setText("mean");
  rmsCheckBox.setText("rms");
  fourierCheckBox.setText("fourier");
  // "fourier" is the longest of the four captions, so its size serves all the boxes; a longer
  // caption added later would be cut off.
  QSize optionSize = fourierCheckBox.minimumSizeHint();
  for (QCheckBox* box : {&legendCheckBox, &meanCheckBox, &rmsCheckBox, &fourierCheckBox}) {
    box->setChecked(false);
    box->setEnabled(true);
    box->setFixedSize(optionSize);
  }
  tStartLabel.setText("tStart");
  tEndLabel.setText("  tEnd");
  nFourierLabel.setText("     N");
  // The word "default" is not a number: string_to_double would reject it with an error box, so it
  // has to be recognised before any conversion.
  tStartLE.setText("default");
  tEndLE.setText("default");
  nFourierLE.setText("20");
  for (QLineEdit* field : {&tStartLE, &tEndLE, &nFourierLE}) field->setFixedWidth(50);

  outFilesLabel = centredLabel("Output Files\n");
  xVariablesLabel = centredLabel("X variables\n");
  yVariablesLabel = centredLabel("Y variables\n");

  // The ten rows.
  for (int k = 0; k < 10; k++) {
    outFileButton[k] = plainButton();
    // The X buttons get no group on purpose of their own: as siblings in the rows container they
    // exclude one another, which allows one X variable over all ten rows.
    xRadio[k] = new QRadioButton;
    yCheckBox[k] = new QCheckBox;
    xaLabel[k] = new QLabel("       a");
    xbLabel[k] = new QLabel("  b");
    yaLabel[k] = new QLabel("       a");
    ybLabel[k] = new QLabel("  b");
    xaLE[k] = new QLineEdit;
    xbLE[k] = new QLineEdit;
    yaLE[k] = new QLineEdit;
    ybLE[k] = new QLineEdit;
    lRadio[k] = new QRadioButton("L");
    rRadio[k] = new QRadioButton("R");
    // One group per row keeps each L/R choice separate from the other rows and from the X buttons,
    // which share the same parent.
    lrGroup[k] = new QButtonGroup(this);
  }
  // Row 0 carries the sample text only while its size is measured; the loop below gives that size
  // to all rows and blanks the text. The hint must be read before the blanking, or the rows would
  // shrink to the width of a blank.
  outFileButton[0]->setText(stringMaxLength1A);
  QSize fileButtonSize = outFileButton[0]->minimumSizeHint();
  xRadio[0]->setText(stringMaxLengthA);
  QSize variableSize = xRadio[0]->minimumSizeHint();
  for (int k = 0; k < 10; k++) {
    outFileButton[k]->setFixedSize(fileButtonSize);
    outFileButton[k]->setText(" ");
    outFileButton[k]->setDefault(false);
    outFileButton[k]->setEnabled(false);
    xRadio[k]->setFixedSize(variableSize);
    xRadio[k]->setText(" ");
    xRadio[k]->setEnabled(false);
    yCheckBox[k]->setFixedSize(variableSize);
    yCheckBox[k]->setText(" ");
    yCheckBox[k]->setEnabled(false);
    for (QLineEdit* field : {xaLE[k], xbLE[k], yaLE[k], ybLE[k]}) {
      field->setEnabled(false);
      field->setPalette(paletteDisabled);
      field->setFixedWidth(50);
    }
    lRadio[k]->setEnabled(false);
    rRadio[k]->setEnabled(false);
    lrGroup[k]->addButton(lRadio[k]);
    lrGroup[k]->addButton(rRadio[k]);
  }

  // 1. Rows grid on its container.
  QGridLayout* rowsGrid = new QGridLayout;
  for (int k = 0; k < 10; k++) {
    // The order here is the column order: 0 the file button, 1 to 5 the X widgets, 6 to 10 the Y
    // widgets, 11 and 12 the L/R choice.
    QWidget* row[13] = {outFileButton[k], xRadio[k],    xaLabel[k], xaLE[k], xbLabel[k],
                        xbLE[k],          yCheckBox[k], yaLabel[k], yaLE[k], ybLabel[k],
                        ybLE[k],          lRadio[k],    rRadio[k]};
    for (int c = 0; c < 13; c++) rowsGrid->addWidget(row[c], k, c, 1, 1);
  }
  QWidget* rowsContainer = new QWidget(this);
  rowsContainer->setLayout(rowsGrid);

  // 2. Scroll area.
  QScrollArea* scrollArea = new QScrollArea(this);
  // The container already has its layout at this point, as the scroll area needs to show it
  // properly; from here on the scroll area owns the container.
  scrollArea->setWidget(rowsContainer);
  scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scrollArea->setWidgetResizable(true);

  // 3. Heading grid.
  QGridLayout* headingGrid = new QGridLayout;
  // The headings lie in a grid outside the scroll area, so they stay in view while the rows
  // scroll.
  headingGrid->addWidget(outFilesLabel, 0, 0, 1, 1);
  headingGrid->addWidget(xVariablesLabel, 0, 1, 1, 5);
  headingGrid->addWidget(yVariablesLabel, 0, 6, 1, 6);
  headingGrid->addWidget(scrollArea, 1, 0, 10, 12);

  // 4. Directory box.
  QHBoxLayout* outDirBox = new QHBoxLayout;
  outDirBox->addWidget(outDirLabel);
  outDirBox->addWidget(outDirLE);
  QHBoxLayout* projDirBox = new QHBoxLayout;
  projDirBox->addWidget(projDirLabel);
  projDirBox->addWidget(projDirLE);
  QVBoxLayout* dirBox = new QVBoxLayout;
  dirBox->addLayout(outDirBox);
  dirBox->addLayout(projDirBox);

  // 5. Plot/Replot box.
  QVBoxLayout* plotBox = new QVBoxLayout;
  plotBox->addSpacing(8);
  plotBox->setSpacing(0);
  plotBox->addWidget(plotButton);
  plotBox->addWidget(replotButton);
  plotBox->addStretch(1);

  // 6. Axis boxes.
  QVBoxLayout* axisBoxes[3];
  // Must keep the order of axisRadios (x, y1, y2), since index a pairs a heading with its two
  // buttons.
  QLabel* axisHeadings[3] = {xAxisLabel, y1AxisLabel, y2AxisLabel};
  for (int a = 0; a < 3; a++) {
    axisBoxes[a] = new QVBoxLayout;
    axisBoxes[a]->addWidget(axisHeadings[a]);
    axisBoxes[a]->addWidget(*axisRadios[a][0]);
    axisBoxes[a]->addWidget(*axisRadios[a][1]);
  }

  // 7. Line-width box.
  QVBoxLayout* lineWidthBox = new QVBoxLayout;
  lineWidthBox->addWidget(&lineWidthLabel);
  lineWidthBox->addWidget(&lineWidthSpinBox);
  lineWidthBox->addWidget(&legendCheckBox);

  // 8. Options box.
  QVBoxLayout* optionsBox = new QVBoxLayout;
  optionsBox->addWidget(&meanCheckBox);
  optionsBox->addWidget(&rmsCheckBox);
  optionsBox->addWidget(&fourierCheckBox);

  // 9. Interval box.
  QVBoxLayout* intervalBox = new QVBoxLayout;
  QLabel* intervalLabels[3] = {&tStartLabel, &tEndLabel, &nFourierLabel};
  QLineEdit* intervalFields[3] = {&tStartLE, &tEndLE, &nFourierLE};
  for (int j = 0; j < 3; j++) {
    QHBoxLayout* line = new QHBoxLayout;
    line->addWidget(intervalLabels[j]);
    line->addWidget(intervalFields[j]);
    intervalBox->addLayout(line);
  }

  // 10. Control row.
  QHBoxLayout* controlRow = new QHBoxLayout;
  controlRow->addWidget(outDirButton);
  controlRow->addWidget(projFileButton);
  controlRow->addWidget(selectVariablesButton);
  controlRow->addLayout(plotBox);
  controlRow->addWidget(closeButton);
  for (QVBoxLayout* box : axisBoxes) controlRow->addLayout(box);
  controlRow->addLayout(lineWidthBox);
  controlRow->addLayout(optionsBox);
  controlRow->addLayout(intervalBox);
  controlRow->addStretch(0);

  // 11. Main box.
  QVBoxLayout* mainBox = new QVBoxLayout;
  mainBox->addLayout(headingGrid);
  mainBox->addLayout(dirBox);
  mainBox->addLayout(controlRow);
  // messageArea, like the line-width and option widgets, is a member object that becomes a child
  // of the dialog. Members are destroyed before the QDialog base deletes its children, so it has
  // left the child list by then and is not deleted twice.
  mainBox->addWidget(&messageArea);
  setLayout(mainBox);

  setWindowTitle("TORVEL plot");
  // Measured after the rows have their fixed sizes. With w = 900, screenRight = 1919 and
  // screenBottom = 1079 the dialog starts at (959, 534) and is 950 x 495, which leaves about 10
  // pixels at the right and 50 at the bottom.
  int w = rowsContainer->minimumSizeHint().width();
  setGeometry(screenRight - w - 60, screenBottom - 545, w + 50, 495);
}

// Blocks until the user closes the box, so string_to_double and string_to_int set their error
// flags and return only after that.
void TGUIDialog::criticalBox(const QString& text) {
  QMessageBox::critical(this, "TORVEL plot", text, QMessageBox::Ok, QMessageBox::NoButton);
}

// Puts back the constructor's "nothing chosen" values. Widgets and the stored column names are
// left as they are; selectVariablesClicked renews both.
void TGUIDialog::resetSelection() {
  outFileIndex = -1;
  indexX = -1;
  nY = 0;
  nOutputBlocks = 0;
}
