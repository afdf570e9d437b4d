# The sound group (busybox sh, as root): vivid's radio, snd-aloop's two substreams, and the
# radio's sound loop between them; wd-kernel-sound plays the tone and records what arrives.
set -u
. /test/lib.sh
load_vivid_radio
load_module snd_aloop || exit 1
ls /sys/class/sound > /out/sound_cards.txt
export WAVEDECK_AUDIO_IN=hw:Loopback,1,0 WAVEDECK_AUDIO_OUT=hw:Loopback,0,1
case_ loop /opt/wd/wd-kernel-sound "$radio" hw:Loopback,0,0 hw:Loopback,1,1
# The program itself: with the input named it says where the sound goes; without, that none is
# looped (vivid is no USB device).
case_ named sh -c ". /test/lib.sh; WAVEDECK_CARD=v4l2 program_until_announced /opt/wd/wavedeck"
unset WAVEDECK_AUDIO_IN WAVEDECK_AUDIO_OUT
case_ unnamed sh -c ". /test/lib.sh; WAVEDECK_CARD=v4l2 program_until_announced /opt/wd/wavedeck"
exit 0
