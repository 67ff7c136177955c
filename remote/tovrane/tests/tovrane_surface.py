# A Tovrane surface on JACK, played by mido: its own input and output ports;
# every message it hears is written as mido reads it (hex bytes), one a line;
# once the file named by the second argument exists it moves fader 1 to
# 100 * 128 + 0, once. It ends after the given number of seconds.
import os
import sys
import time

import mido

log_path, move_path, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
deadline = time.time() + seconds
backend = mido.Backend('mido.backends.rtmidi/UNIX_JACK')
inport = backend.open_input('surface-in', virtual=True, client_name='tvxsurface')
outport = backend.open_output('surface-out', virtual=True, client_name='tvxsurface-out')
moved = False
with open(log_path, 'w', buffering=1) as log:
    log.write('ready\n')
    while time.time() < deadline:
        for message in inport.iter_pending():
            log.write(message.hex() + '\n')
        if not moved and os.path.exists(move_path):
            outport.send(mido.Message('control_change', channel=0, control=1, value=100))
            outport.send(mido.Message('control_change', channel=0, control=33, value=0))
            moved = True
        time.sleep(0.005)
