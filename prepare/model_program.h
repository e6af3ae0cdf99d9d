// The templates of a run folder that carry their own model source, as the
// program that torvel-prepare builds for that run folder sees them: seven
// lists (one per template kind, in the order ebes, gbes, ebac, gbac, dbes,
// xbes, xbac), each ended by a null pointer. torvel-prepare writes their
// definition into the run folder ("own_models.cpp") beside the generated
// model sources; with electrical templates of its own, the file also
// defines the model lookup get_ebe_model, answering none, so that every
// electrical call goes through the generated dispatcher; with AC electrical
// templates of its own, get_ebe_ac_model likewise.
#ifndef MODEL_PROGRAM_H
#define MODEL_PROGRAM_H

const int n_own_model_kinds = 7;
extern const char* const* const own_models[n_own_model_kinds];
extern const char* const own_model_prefix[n_own_model_kinds];  // "e_", "g_", "e_ac_", ...

#endif
