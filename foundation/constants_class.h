// The program mode record.
#ifndef CONSTANTS_CLASS_H
#define CONSTANTS_CLASS_H

class constants_class {
 public:
  int first_const;   // kept for the record layout; nothing reads it
  int program_mode;  // 1, 2: generate model source (dispatch on template index, on map entry);
                     // 3: the simulator, which fills the dispatch maps from the name lists
  constants_class() : first_const(1), program_mode(3) {}
};

#endif
