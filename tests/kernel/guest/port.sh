# The port group, run as root in the guest (busybox sh). Each case leaves its output in
# /out/CASE.txt and its exit status in /out/CASE.status; the host reads and judges them. What
# reaches the card's ports is recorded by QEMU on the host, so the cases run in a fixed order
# and only those meant to reach the card may write to it.
set -u
. /test/lib.sh

/usr/sbin/setcap cap_sys_rawio+ep $W/wavedeck-port
/usr/sbin/setcap cap_sys_rawio+ep $W/wd-kernel-drop
/usr/sbin/getcap $W/wavedeck-port $W/wd-kernel-drop > /out/caps.txt

# The helper's grant and the kernel's refusal of a second range, with the helper's own code.
case_ drop as_user $W/wd-kernel-drop
# The card's sequences through the program's card path and the helper, as a user.
case_ sequence as_user $W/wd-kernel-card select port on up down tune=88.0 tune=101.1 \
    tune=108.0 off port=524 tune=101.1
# Root needs no helper: the program's own port access.
case_ root_direct $W/wd-kernel-card select port on
# The helper run by root drops the bounding set too.
case_ root_helper $W/wd-kernel-card helper off
# A helper that breaks out of its system-call filter is stopped before its second byte; the
# program says so once and starts no other. Its test build touches no port.
case_ filtered as_user $W/wd-kernel-card filtered on tune=95.0 up

# The same user without the capability, and the helper on a nosuid mount.
mkdir -p /opt/nocap /mnt/nosuid
cp -p $W/wavedeck /opt/nocap/
cp $W/wavedeck-port /opt/nocap/
mount -t tmpfs -o nosuid,mode=755 nosuid /mnt/nosuid
cp -p $W/wavedeck $W/wavedeck-port /mnt/nosuid/
/usr/sbin/setcap cap_sys_rawio+ep /mnt/nosuid/wavedeck-port
case_ nocap_port as_user sh -c '. /test/lib.sh; program_env WAVEDECK_CARD=port /opt/nocap/wavedeck'
case_ nocap_auto as_user sh -c '. /test/lib.sh; program_until_announced WAVEDECK_CARD=auto /opt/nocap/wavedeck'
case_ nosuid_port as_user sh -c '. /test/lib.sh; program_env WAVEDECK_CARD=port /mnt/nosuid/wavedeck'

# A driver of the card family holding the card's own address.
load_module wd_ioclaim base=0x30c name=radio-aimslab
cat /proc/ioports > /out/claim30c_ioports_root.txt
as_user cat /proc/ioports > /out/claim30c_ioports_user.txt
case_ claim30c_helper_root $W/wd-kernel-card helper on
case_ claim30c_helper_user as_user $W/wd-kernel-card helper on
case_ claim30c_program_root sh -c '. /test/lib.sh; program_env WAVEDECK_CARD=port /opt/wd/wavedeck'
case_ claim30c_program_user as_user sh -c '. /test/lib.sh; program_env WAVEDECK_CARD=port /opt/wd/wavedeck'
rmmod wd_ioclaim
case_ unloaded_helper_user as_user $W/wd-kernel-card helper on tune=95.0

# The driver at the other jumper address: root sees it elsewhere, a user cannot tell.
load_module wd_ioclaim base=0x20c name=radio-aimslab
case_ claim20c_helper_root $W/wd-kernel-card helper tune=99.0
case_ claim20c_helper_user as_user $W/wd-kernel-card helper on
case_ claim20c_program_user as_user sh -c '. /test/lib.sh; program_env WAVEDECK_CARD=port /opt/wd/wavedeck'
rmmod wd_ioclaim
exit 0
