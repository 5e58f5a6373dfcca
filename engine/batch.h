// Batch mode: one engine process computes many pairs for the driver, speaking the
// batch protocol of tarvel/io/batch_protocol.h. A request with bad options is
// answered with the argument error and usage line (status 1), after which the engine
// ends with exit status 1 as the single-pair run does. Replies are flushed whenever the engine has read every
// request sent so far, so a client may keep several requests in flight. Scene
// state files are read once per process and then reused: the client must not
// change them while the batch runs. An incomplete request at the end of the input
// is ignored.
#pragma once


// Serves requests until standard input ends; returns the exit status (0, or 1
// after a failing request). `program` names the engine in the usage line.
int engine_batch(const char* program);
