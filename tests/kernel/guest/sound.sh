# The sound group (busybox sh, as root): vivid's radio, snd-aloop's two substreams, and the
# radio's sound loop between them; wd-kernel-sound plays the tone and records what arrives.
set -u
. /test/lib.sh
load_vivid_radio
load_module snd_aloop || exit 1
ls /sys/class/sound > /out/sound_cards.txt
export WAVEDECK_AUDIO_IN=hw:Loopback,1,0 WAVEDECK_AUDIO_OUT=hw:Loopback,0,1
case_ loop /opt/wd/wd-kernel-sound "$radio" hw:Loopback,0,0 hw:Loopback,1,1
# The drift run: the input's cable (substream 0) 0.1 % fast against the output's, a minute.
/usr/bin/amixer -c Loopback controls > /out/aloop_controls.txt 2>&1
case_ shift sh -c "for d in 0 1; do /usr/bin/amixer -c Loopback cset \
    iface=PCM,name='PCM Rate Shift 100000',device=\$d,subdevice=0 100100 || exit 1; done"
case_ drift /opt/wd/wd-kernel-sound "$radio" hw:Loopback,0,0 hw:Loopback,1,1 60
# The program itself: with the input named it says where the sound goes; without, that none is
# looped (vivid is no USB device).
case_ named sh -c ". /test/lib.sh; WAVEDECK_CARD=v4l2 program_until_announced /opt/wd/wavedeck"
# Without its sound module beside it (nor in a library folder) it says so and drives the radio.
mkdir -p /tmp/alone && cp /opt/wd/wavedeck /tmp/alone/
case_ moduleless sh -c ". /test/lib.sh; WAVEDECK_CARD=v4l2 program_until_announced /tmp/alone/wavedeck"
unset WAVEDECK_AUDIO_IN WAVEDECK_AUDIO_OUT
case_ unnamed sh -c ". /test/lib.sh; WAVEDECK_CARD=v4l2 program_until_announced /opt/wd/wavedeck"
exit 0
