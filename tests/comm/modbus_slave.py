#!/usr/bin/python3
"""An independent Modbus slave for the integration tests (pymodbus 3.0).

Units 1 and 17 each hold 200 holding registers, register i of unit u
starting at u * 1000 + i. Prints "READY <port>" (TCP) or "READY" (serial)
once it serves, and runs until it is killed or its standard input closes.
"""
import argparse
import asyncio
import logging
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server.async_io import ModbusSerialServer, ModbusTcpServer
from pymodbus.transaction import ModbusAsciiFramer, ModbusRtuFramer, ModbusSocketFramer

FRAMERS = {"socket": ModbusSocketFramer, "rtu": ModbusRtuFramer, "ascii": ModbusAsciiFramer}


def make_context():
    slaves = {}
    for unit in (1, 17):
        values = [(unit * 1000 + i) & 0xFFFF for i in range(200)]
        slaves[unit] = ModbusSlaveContext(hr=ModbusSequentialDataBlock(0, values), zero_mode=True)
    return ModbusServerContext(slaves=slaves, single=False)


async def stop_when_stdin_closes():
    loop = asyncio.get_running_loop()
    await loop.run_in_executor(None, sys.stdin.read)


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--framer", choices=FRAMERS, default="socket")
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--tcp", action="store_true", help="listen on a free loopback port")
    group.add_argument("--serial", metavar="DEVICE")
    args = parser.parse_args()
    logging.basicConfig(level=logging.CRITICAL)

    framer = FRAMERS[args.framer]
    if args.tcp:
        server = ModbusTcpServer(make_context(), framer, address=("127.0.0.1", 0), allow_reuse_address=True)
        serving = asyncio.create_task(server.serve_forever())
        await server.serving
        port = server.server.sockets[0].getsockname()[1]
        print(f"READY {port}", flush=True)
    else:
        server = ModbusSerialServer(make_context(), framer, port=args.serial, baudrate=9600, bytesize=8,
                                    parity="N", stopbits=1)
        await server.start()
        serving = asyncio.create_task(server.serve_forever())
        print("READY", flush=True)
    await stop_when_stdin_closes()
    serving.cancel()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except (KeyboardInterrupt, asyncio.CancelledError):
        pass
