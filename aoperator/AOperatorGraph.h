#pragma once

// Building and tearing down the program's audio operator graph, and the hook the engine
// calls once per block.

class AOperatorContainer;
class TTransport;

// The name under which the mixer's channels are offered the program's own surround panner.
inline constexpr const char* surroundPannerName { "Surround Panner" };

// The graph with its fixed operators ("Sends", "Master Inserts", "Master Gain", "Master"),
// the surround panner and the panner plug-ins, each listed for the channels, and a
// prototype per plug-in; the existing one when there is one. With a transport, the graph
// follows it.
AOperatorContainer* buildOperatorGraph(TTransport* transport = nullptr);
void destroyOperatorGraph();
bool reconfigureOperatorGraph();
// The engine's external process hook.
void operatorGraphProcess();
