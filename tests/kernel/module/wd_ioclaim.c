// SPDX-License-Identifier: GPL-2.0
// Claims an I/O port range under a driver's name and touches no port: it stands in for a kernel
// driver of the radio card family, which Debian's kernel does not build (no ISA bus).
#include <linux/init.h>
#include <linux/ioport.h>
#include <linux/module.h>

static unsigned int base = 0x30c;
module_param(base, uint, 0444);
MODULE_PARM_DESC(base, "first port of the range (default 0x30c)");

static unsigned int count = 2;
module_param(count, uint, 0444);
MODULE_PARM_DESC(count, "ports in the range (default 2)");

static char *name = "radio-aimslab";
module_param(name, charp, 0444);
MODULE_PARM_DESC(name, "the name /proc/ioports shows for the range");

static struct resource *claim;

static int __init wd_ioclaim_init(void)
{
	claim = request_region(base, count, name);
	if (!claim) {
		pr_err("wd_ioclaim: ports %#x-%#x are taken\n", base, base + count - 1);
		return -EBUSY;
	}
	return 0;
}

static void __exit wd_ioclaim_exit(void)
{
	release_region(base, count);
}

module_init(wd_ioclaim_init);
module_exit(wd_ioclaim_exit);
MODULE_DESCRIPTION("WAVEDECK tests: an I/O port range held as a driver would hold it");
MODULE_LICENSE("GPL");
